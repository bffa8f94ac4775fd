// Opening a file to read by its name, as CreateFileA does for the controls file.
#ifndef VEKMORA_PLATFORM_CORE_FILE_READ_H
#define VEKMORA_PLATFORM_CORE_FILE_READ_H

// Called by CreateFileA for a file opened to read only: the descriptor of the regular file path names,
// reached one name at a time, a link on the way (at the name's end too) followed only where another user
// could not have put it (base/folder_walk.h's rule), so that a file in a folder others can write never
// leads into someone else's. -1 with errno set on failure; *foreign is set when such a link was refused.
int CoreOpenToRead(const char *path, bool *foreign);

#endif
