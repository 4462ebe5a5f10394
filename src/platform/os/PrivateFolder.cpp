/*
 * Finds and prepares the per-user work folder. path picks the location and passes it to ensure.
 * ensure creates the folder with mode 0700, opens it without following links, then checks the
 * owner and narrows the mode through that same descriptor. Descriptor closes it on every way out,
 * throws included.
 */
#include "platform/os/PrivateFolder.h"

#include "platform/os/OsError.h"

#include <QDir>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vintrak::platform::os {

namespace {

    // Read, write and enter for the owner only.
    constexpr mode_t kPrivateMode = 0700;

    QString systemError(int error)
    {
        return QString::fromLocal8Bit(std::strerror(error));
    }

    // Closes the descriptor however the check ends.
    class Descriptor {
    public:
        explicit Descriptor(int fd)
            : m_fd(fd)
        {
        }
        ~Descriptor()
        {
            if (m_fd >= 0)
                ::close(m_fd);
        }
        Descriptor(const Descriptor &) = delete;
        Descriptor &operator=(const Descriptor &) = delete;

        int get() const { return m_fd; }

    private:
        int m_fd;
    };

} // namespace

QString PrivateFolder::path()
{
    // A new account may have no cache folder yet; it lies in the user's own home.
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    // The cache folder is made first because ensure's mkdir does not create parents.
    if (!cache.isEmpty() && !QDir().mkpath(cache))
        throw OsError(QStringLiteral("The cache folder %1 cannot be created").arg(cache));
    // The effective user id is the one whose ownership ensure demands.
    return ensure(locationFor(cache, QDir::tempPath(), ::geteuid()));
}

QString PrivateFolder::locationFor(const QString &cacheFolder, const QString &tempFolder, uint userId)
{
    if (!cacheFolder.isEmpty())
        return QDir::cleanPath(cacheFolder + QStringLiteral("/vintrak"));
    // Example: temp folder "/tmp", user id 1000 gives "/tmp/vintrak-1000".
    return QDir::cleanPath(tempFolder + QStringLiteral("/vintrak-%1").arg(userId));
}

QString PrivateFolder::ensure(const QString &folder)
{
    const QByteArray native = QFile::encodeName(folder);
    // EEXIST is let through: whatever already has that name must pass the checks below.
    if (::mkdir(native.constData(), kPrivateMode) != 0 && errno != EEXIST)
        throw OsError(
            QStringLiteral("The work folder %1 cannot be created: %2").arg(folder, systemError(errno)));

    // Checked through a descriptor opened without following links, so what is
    // checked is what gets narrowed, even if the name is swapped meanwhile.
    const Descriptor fd(::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0) {
        // O_NOFOLLOW gives ELOOP when the name is a symbolic link; O_DIRECTORY gives ENOTDIR when
        // it is a file.
        const QString reason = errno == ELOOP || errno == ENOTDIR ? QStringLiteral("it is not a plain folder")
                                                                  : systemError(errno);
        throw OsError(QStringLiteral("The work folder %1 cannot be used: %2").arg(folder, reason));
    }
    struct stat status { };
    if (::fstat(fd.get(), &status) != 0)
        throw OsError(
            QStringLiteral("The work folder %1 cannot be checked: %2").arg(folder, systemError(errno)));
    if (status.st_uid != ::geteuid())
        throw OsError(QStringLiteral("The work folder %1 belongs to another user").arg(folder));
    // The mask takes in the setuid, setgid and sticky bits too, so 0755 and 02700 are both
    // narrowed to 0700.
    if ((status.st_mode & 07777) != kPrivateMode && ::fchmod(fd.get(), kPrivateMode) != 0)
        throw OsError(
            QStringLiteral("The work folder %1 cannot be made private: %2").arg(folder, systemError(errno)));
    return folder;
}

} // namespace vintrak::platform::os
