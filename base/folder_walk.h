// Folders reached one name at a time through descriptors, never through a link another user could have put there.
#ifndef VEKMORA_BASE_FOLDER_WALK_H
#define VEKMORA_BASE_FOLDER_WALK_H

#include <sys/stat.h>

enum {
    // Links followed on one walk before giving up, as the kernel's own limit.
    FOLDER_WALK_LINKS_MAX = 40,
};

struct FolderWalk {
    // Missing folders on the way are made, private (0700), as mkdir -p does.
    bool make;
    // Links followed so far: a walk that goes on from an earlier one's folder counts on from it.
    int links;
    // Set when another user's link in a folder others can write stood in the way.
    bool foreign;
};

// Called by the tools' output files and by the game's replay files: opens the folder that path names,
// relative to the folder at (AT_FDCWD: the working folder), as O_PATH, one name at a time without following
// a link; a link on the way is read from what was opened and followed only where LinkMayBeFollowed allows,
// so the folder checked is the folder used, whatever is put in its place meanwhile. An empty path is at
// itself. -1 with errno set on failure (ENOTDIR for a name that is no folder, ELOOP past the link limit).
int OpenFolderAlong(int at, const char *path, FolderWalk *walk);

// The kernel's rule for sticky world-writable folders, taken to every folder others can write, where anyone
// may put a link or swap one: link (as lstat saw it) in folder is followed only when it is this user's or the
// folder owner's.
bool LinkMayBeFollowed(const struct stat &link, int folder);

#endif
