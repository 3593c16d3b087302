#pragma once
// The one walk over an entry's whole tree (the entry itself first, then, for a
// folder, everything below it in byte order of the names), links not followed.
// Each folder is opened once, relative to its parent's descriptor, and its
// children are read with fstatat on it: no path is built per node, and the
// names of a walk share one buffer, so a walk allocates next to nothing.

#include "UniqueFd.h"

#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace brellow {

// One node of a walk, valid only during the call that hands it over.
class TreeNode {
public:
    // The node's lstat; zeroed for a node whose lstat failed.
    const struct stat& info;
    // The node's own name (the last component of the walked path for the entry).
    std::string_view name;
    // 0 for the entry, 1 for what a folder entry holds, and so on.
    int depth;
    // The open folder that holds the node, for the *at calls.
    int folder;

    // Hands the pieces of the node's path to piece in order: the walked path,
    // then "/" and a name for each level below it. Lets a caller hash or
    // compare the path without building it.
    template <typename Piece>
    void forEachPathPiece(Piece&& piece) const
    {
        piece(mRoot);
        for (const std::uint32_t offset : mLineage) {
            piece(std::string_view("/", 1));
            piece(std::string_view(mNames + offset));
        }
    }
    // The node's path, built on request (for a log line, a rare finding).
    std::string path() const;

private:
    friend class TreeWalker;
    TreeNode(const struct stat& info, std::string_view name, int depth, int folder, std::string_view root,
             const std::vector<std::uint32_t>& lineage, const char* names)
        : info(info)
        , name(name)
        , depth(depth)
        , folder(folder)
        , mRoot(root)
        , mLineage(lineage)
        , mNames(names)
    {
    }

    std::string_view mRoot;
    const std::vector<std::uint32_t>& mLineage; // the names' offsets of the levels below the entry
    const char* mNames;
};

class TreeVisitor {
public:
    enum class Failure {
        Stat, // the node's lstat failed (it vanished meanwhile, or cannot be reached)
        Open, // the folder could not be opened
        List, // the folder could not be read to its end; none of its children is visited
    };

    virtual ~TreeVisitor() = default;
    // True to walk into the node when it is a folder.
    virtual bool visit(const TreeNode& node) = 0;
    // A node that could not be read, with the system's error.
    virtual void unreadable(const TreeNode& /*node*/, Failure /*failure*/, int /*error*/) {}
};

// The folder holding path, opened for the *at calls (O_PATH); invalid when it
// cannot be reached.
UniqueFd openFolderHolding(const std::string& path);

// Walks the tree of path, whose last component is an entry of the open folder
// holder.
void walkTreeAt(int holder, const std::string& path, TreeVisitor& visitor);

// Walks the tree at path without entering file systems mounted inside it:
// nodes on another device than the entry are passed over, and so is what
// cannot be read.
void walkTree(const std::string& path, const std::function<void(const TreeNode& node)>& visit);
// The same for the entry of the open folder holder that path ends in, so that
// a caller reading a whole folder resolves no path per entry.
void walkTree(int holder, const std::string& path, const std::function<void(const TreeNode& node)>& visit);

} // namespace brellow
