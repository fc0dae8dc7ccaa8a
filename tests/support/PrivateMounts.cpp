/*
 * Wraps the Linux calls behind the test's private mounts. unshare gives a mount namespace, with a
 * user namespace as the fallback when that is refused; mount, umount2 and statvfs do the rest. The
 * mounting calls turn a failing errno into text through strerror and return an empty string on
 * success.
 */
#include "support/PrivateMounts.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace rufana::test {

namespace {

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Succeeds only if the whole text goes out in a single write.
bool writeProcFile(const char* path, const QByteArray& text)
{
    QFile file(QString::fromLatin1(path));
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

} // namespace

QString enterPrivateMountNamespace()
{
    if (::unshare(CLONE_NEWNS) != 0) {
        // errno is saved here because the next unshare overwrites it, and both reasons are
        // reported.
        const int asRoot = errno;
        // The ids are read before the user namespace exists, since inside it they stay unmapped
        // until the maps are written.
        const uid_t uid = ::geteuid();
        const gid_t gid = ::getegid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
            return QStringLiteral("no mount namespace of its own: %1; nor in a user namespace: %2")
                .arg(systemReason(asRoot), systemReason(errno));
        }
        // Root inside maps to the user outside; group changes are refused,
        // which an unprivileged map requires.
        if (!writeProcFile("/proc/self/setgroups", "deny") ||
            !writeProcFile("/proc/self/uid_map", QByteArray::number(uid).prepend("0 ") + " 1") ||
            !writeProcFile("/proc/self/gid_map", QByteArray::number(gid).prepend("0 ") + " 1"))
            return QStringLiteral("user namespace made, but its id maps could not be written");
    }
    // Mounts made from here on must not reach the machine's namespace.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return QStringLiteral("mounts not made private: %1").arg(systemReason(errno));
    return {};
}

QString mountSmallFileSystem(const QString& directory, int sizeKiB)
{
    // For example, sizeKiB 64 gives "size=64k,mode=0700", so only the owner may enter.
    const QByteArray options = "size=" + QByteArray::number(sizeKiB) + "k,mode=0700";
    if (::mount("tmpfs", QFile::encodeName(directory).constData(), "tmpfs", 0,
                options.constData()) != 0)
        return QStringLiteral("tmpfs not mounted on %1: %2").arg(directory, systemReason(errno));
    return {};
}

QString unmount(const QString& directory)
{
    // MNT_DETACH detaches the mount even while files on it are open; it goes away once they are
    // closed.
    if (::umount2(QFile::encodeName(directory).constData(), MNT_DETACH) != 0)
        return QStringLiteral("%1 not unmounted: %2").arg(directory, systemReason(errno));
    return {};
}

QString remountReadOnly(const QString& directory)
{
    // Only the flags change; the tmpfs keeps its contents.
    if (::mount("tmpfs", QFile::encodeName(directory).constData(), "tmpfs", MS_REMOUNT | MS_RDONLY,
                nullptr) != 0)
        return QStringLiteral("%1 not made read-only: %2").arg(directory, systemReason(errno));
    return {};
}

qint64 freeBytes(const QString& directory)
{
    struct statvfs info
    {
    };
    if (::statvfs(QFile::encodeName(directory).constData(), &info) != 0)
        return -1;
    // This is the blocks free to unprivileged users times the fragment size, for example 100 ×
    // 4096 = 409600 bytes.
    return static_cast<qint64>(info.f_bavail) * static_cast<qint64>(info.f_frsize);
}

} // namespace rufana::test
