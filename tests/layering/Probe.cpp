// One header of the core, named by the build: compiled against one folder's
// library, it shows which headers that library can reach.
#include PROBE_HEADER
