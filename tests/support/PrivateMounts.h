#pragma once

#include <QString>

namespace rufana::test {

// Small file systems for a test of its own. The test process moves into a
// mount namespace of its own before it starts a thread (as root, or else as
// an unprivileged user inside a user namespace of its own, as `unshare -rm`
// does), so what it mounts is seen by this process only and goes away with
// it, however it ends: a crashed test leaves no mount behind on the machine.
//
// Each call returns an empty text when it worked, else why not: a test that
// cannot have its file system is skipped with that reason.

// First thing in main(), while the process has one thread only (the kernel
// refuses a new user namespace to a process with more).
QString enterPrivateMountNamespace();
// A tmpfs of sizeKiB over `directory`.
QString mountSmallFileSystem(const QString& directory, int sizeKiB);
QString unmount(const QString& directory);
// The small file system on `directory` from now on read-only (a log
// directory the station may no longer write, whoever it runs as).
QString remountReadOnly(const QString& directory);
// Bytes still free on the file system that holds `directory`; -1 when it
// cannot be asked.
qint64 freeBytes(const QString& directory);

} // namespace rufana::test
