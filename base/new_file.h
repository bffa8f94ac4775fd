// Files made new in a folder held by its descriptor, written unnamed where the file system allows it, then
// given their name there by a link or a rename: never through a link, never into a file already there.
#ifndef VEKMORA_BASE_NEW_FILE_H
#define VEKMORA_BASE_NEW_FILE_H

#include <limits.h>
#include <sys/stat.h>

struct NewFile {
    int descriptor;
    // Its name in the folder while it has a temporary one (".NAME.XXXXXX"); empty while it has none, and once
    // it has its own.
    char temporaryName[NAME_MAX + 1];
};

// Called by the tools' output files and the game's replay files: makes a file in folder (a descriptor, O_PATH
// will do) for the name it will have, open for writing and readable and writable by this user only: unnamed
// (O_TMPFILE) where the file system has such files and /proc can link one, else under a new temporary name
// made with O_EXCL, which never follows a link. False with errno set.
bool CreateNewFile(int folder, const char *name, NewFile *file);

// Called before the new file takes name in folder: the permission bits it then has, without set-ID bits: the
// old file's at name when that is a regular file of this user's, else what the umask leaves of 0666, so that
// a file another user owned lends it nothing.
bool SetNewFileMode(int folder, const char *name, const NewFile &file);

// Called while the file is still open, before it is closed and renamed to name: an unnamed file gets a
// temporary name, which RemoveTemporary can then remove; a named one keeps its own. False with errno set.
bool GiveTemporaryName(int folder, NewFile *file, const char *name);

// Gives the new file name in folder: over what is there (a rename) when replace is set, else only where
// nothing is (a link; EEXIST otherwise). An unnamed file must still be open. False with errno set; the file
// may then have a temporary name, for RemoveTemporary.
bool NameNewFile(int folder, NewFile *file, const char *name, bool replace);

// Removes a temporary name left in folder; does nothing for an empty one. Safe in a signal handler.
void RemoveTemporary(int folder, const char *temporaryName);

#endif
