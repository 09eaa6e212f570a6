#pragma once

#include <QString>

#include <functional>

namespace hozonix::store_permissions {

// Everything in the store is its owner's only, whatever the umask: folders 0700, files 0600.
inline constexpr unsigned folderMode = 0700;
inline constexpr unsigned fileMode = 0600;

// A file system that keeps no permissions (FAT, some network shares) refuses a mode: that is logged
// and never stops the work, since the data are as private there as that file system allows.

// Makes the folder and its missing parents, each new one with the folder mode. Raises when a
// folder cannot be made.
void makeFolder(const QString &path);
// Gives an existing file the file mode when others could read it. Raises when the file is not there.
void restrictFile(const QString &path);
// Gives a file being written (its descriptor) the file mode.
void restrictOpenFile(int descriptor, const QString &path);
// Narrows a store that an earlier version (or a copy) left open to others: every folder below
// `root` to 0700 and every regular file to 0600, without touching a byte of their content. The root
// goes last, so an owner-only root means the work is done and it is not repeated. The tree is walked
// through open folders, never by path: a link is left alone and never followed, also one that takes
// an entry's place while the pass runs. Returns how many entries it changed.
qint64 tighten(const QString &root);

// For tests: called with each entry's path after it was looked at and before it is changed.
void setAfterLookForTests(std::function<void(const QString &)> hook);

} // namespace hozonix::store_permissions
