// The asking side of bench/roundtrip_bench.sh: through the settings window's
// own notification centre, posts the panel-selected notification on two
// session buses in turn (the helper's, then the bare daemon's, TRIPS times
// each), each time waiting for the first status report, so that drift of a
// shared machine hits both alike. Prints the median trip of each in
// microseconds, the helper's first. Gives 1 when an answer does not come
// within five seconds.
// Usage: roundtrip_client TRIPS HELPER_BUS_ADDRESS REFERENCE_BUS_ADDRESS

#include "ControlNotifications.h"
#include "NotificationCenter.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace brellow;
using Clock = std::chrono::steady_clock;

namespace {

double median(std::vector<double> values)
{
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4 || std::atoi(argv[1]) < 1) {
        std::fputs("usage: roundtrip_client TRIPS HELPER_BUS_ADDRESS REFERENCE_BUS_ADDRESS\n", stderr);
        return 2;
    }
    const std::size_t trips = static_cast<std::size_t>(std::atoi(argv[1]));
    std::array<std::unique_ptr<NotificationCenter>, 2> centers;
    for (int side = 0; side < 2; ++side) {
        const QString address = QString::fromLocal8Bit(argv[2 + side]);
        centers[side] = std::make_unique<NotificationCenter>(
            QDBusConnection::connectToBus(address, QStringLiteral("roundtrip") + QString::number(side)));
        if (!centers[side]->isConnected()) {
            std::fprintf(stderr, "roundtrip_client: cannot reach %s\n", argv[2 + side]);
            return 1;
        }
    }

    std::array<std::vector<double>, 2> micros;
    int asked = 0;
    Clock::time_point sent;
    QTimer silence;
    silence.setSingleShot(true);
    silence.setInterval(5000);
    QObject::connect(&silence, &QTimer::timeout, &app, [] {
        std::fputs("roundtrip_client: no answer within five seconds\n", stderr);
        QCoreApplication::exit(1);
    });
    const auto ask = [&] {
        silence.start();
        sent = Clock::now();
        centers[asked]->post(notify::kDidSelect, "com.ostrella.brellow");
    };
    for (int side = 0; side < 2; ++side) {
        centers[side]->addObserver(notify::kDStatus, [&, side](const Notification&) {
            if (side != asked)
                return;
            micros[side].push_back(std::chrono::duration<double, std::micro>(Clock::now() - sent).count());
            if (micros[1].size() == trips) {
                silence.stop();
                QCoreApplication::exit(0);
                return;
            }
            asked = 1 - side;
            ask();
        });
        centers[side]->waitForSubscriptions();
    }
    QTimer::singleShot(0, &app, ask);
    const int status = app.exec();
    for (auto& center : centers)
        center->removeObserver();
    if (status != 0)
        return status;
    std::printf("%.1f %.1f\n", median(micros[0]), median(micros[1]));
    return 0;
}
