/*
 * Unpacks a zip archive with libzip in two passes. survey describes every member, refuses it by
 * file type, path, depth, encryption or compression method, and adds up the declared sizes.
 * Unpacker then writes the accepted members under the folder through directory descriptors,
 * counting the bytes it actually reads. Both passes write into one Result, and any error stops the
 * loop in extract, after which removeAll takes away every file and folder this run made.
 */
#include "mail/ZipReader.h"

#include "mail/SafeFileName.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

namespace {

// Each file is first written under this name in its target folder and renamed once complete, so a
// member cut short never appears under its own name.
const char TempName[] = ".quillmere-unpacking";

struct Member
{
    zip_uint64_t index = 0;
    QString name;
    QStringList parts; // safe path components under the folder; empty when refused
    QString refusal;
    bool isFolder = false;
    qint64 size = 0; // as the archive declares it
};

QString memberName(zip_t *archive, zip_uint64_t index)
{
    // A name libzip cannot give comes back empty and is later refused as an empty name.
    const char *raw = zip_get_name(archive, index, ZIP_FL_ENC_GUESS);
    return raw ? QString::fromUtf8(raw) : QString();
}

// Unix file type bits kept in the external attributes by zip tools that record them.
QString typeRefusal(zip_t *archive, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    // Archives without these attributes, or made on other systems, are not refused here.
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) < 0)
        return {};
    if (system != ZIP_OPSYS_UNIX)
        return {};
    // Unix tools keep the file mode in the upper 16 bits.
    const mode_t mode = attributes >> 16;
    if (S_ISLNK(mode))
        return QStringLiteral("a symbolic link");
    if (S_ISCHR(mode) || S_ISBLK(mode) || S_ISFIFO(mode) || S_ISSOCK(mode))
        return QStringLiteral("a device or special file");
    return {};
}

QString pathRefusal(const QString &name, QStringList &parts)
{
    QString path = name;
    path.replace(u'\\', u'/');
    if (path.isEmpty())
        return QStringLiteral("an empty name");
    // A leading slash or a drive letter such as "C:" marks an absolute name.
    if (path.startsWith(u'/') || (path.size() > 1 && path.at(1) == u':'))
        return QStringLiteral("an absolute name");
    // Empty parts and "." are dropped, so "a//./b" becomes a and b; "a/../b" is refused even
    // though it stays inside.
    for (const QString &part : path.split(u'/', Qt::SkipEmptyParts)) {
        if (part == u"..")
            return QStringLiteral("a name that leaves the folder");
        if (part != u".")
            parts.append(SafeFileName::make(part));
    }
    if (parts.isEmpty())
        return QStringLiteral("an empty name");
    return {};
}

QString dataRefusal(zip_t *archive, Member &m)
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    // A member that cannot be described is refused with libzip's own error text.
    if (zip_stat_index(archive, m.index, 0, &stat) != 0)
        return QString::fromLocal8Bit(zip_error_strerror(zip_get_error(archive)));
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
        return QStringLiteral("it is encrypted, and no password is known for it");
    if ((stat.valid & ZIP_STAT_COMP_METHOD) &&
        !zip_compression_method_supported(stat.comp_method, 0))
        return QStringLiteral("it is packed with a method that cannot be unpacked (method %1)")
            .arg(stat.comp_method);
    // Capped at 2^62 so that it fits in qint64.
    if (stat.valid & ZIP_STAT_SIZE)
        m.size = qint64(std::min<zip_uint64_t>(stat.size, zip_uint64_t(1) << 62));
    return {};
}

// Checks run in order and the first refusal wins: type, path, depth, and then, for files only, the
// data.
Member describe(zip_t *archive, zip_uint64_t index, int maxDepth)
{
    Member m;
    m.index = index;
    m.name = memberName(archive, index);
    m.isFolder = m.name.endsWith(u'/') || m.name.endsWith(u'\\');
    m.refusal = typeRefusal(archive, index);
    if (m.refusal.isEmpty())
        m.refusal = pathRefusal(m.name, m.parts);
    // Only folders count toward depth: a file "a/b/c.txt" and a folder "a/b/" both lie two deep.
    if (m.refusal.isEmpty() && m.parts.size() - (m.isFolder ? 0 : 1) > maxDepth)
        m.refusal = QStringLiteral("it lies more than %1 folders deep").arg(maxDepth);
    if (m.refusal.isEmpty() && !m.isFolder)
        m.refusal = dataRefusal(archive, m);
    // A refused member keeps no path parts.
    if (!m.refusal.isEmpty())
        m.parts.clear();
    return m;
}

QString bombMessage(qint64 limit)
{
    // The limit is shown in whole MB; the default of 512 MiB reads as 512.
    return QStringLiteral("The archive unpacks to more than %1 MB; nothing of it was unpacked. It "
                          "may be an archive made to fill the disk.")
        .arg(limit / (1024 * 1024));
}

// Writes members under one folder through descriptors, one folder level at a time, so that a
// link never leads out of the folder and a deep name costs its depth, not its depth squared.
class Unpacker
{
public:
    // budget_ starts at the byte limit and shrinks by every byte actually read, across all
    // members.
    Unpacker(zip_t *archive, const ZipExtractor::Limits &limits, int rootFd,
             ZipExtractor::Result &result)
        : archive_(archive), limits_(limits), rootFd_(rootFd), result_(result),
          budget_(limits.maxTotalBytes)
    {
    }
    ~Unpacker() { closeCached(); }

    // Without a stopped callback the unpacking is never stopped.
    bool stopped() const { return limits_.stopped && limits_.stopped(); }

    void write(const Member &m)
    {
        // For a file the last part is its own name and the rest are its folders.
        const QStringList folders = m.isFolder ? m.parts : m.parts.mid(0, m.parts.size() - 1);
        const int dir = folder(folders);
        if (dir < 0) {
            result_.refused.append(
                QStringLiteral("%1: a folder outside the unpacking folder").arg(m.name));
            return;
        }
        // Folder members are made by folder() alone.
        if (!m.isFolder)
            writeFile(m, dir, folders);
    }

    // Takes away every file and folder this unpacking made: a stopped one leaves nothing half.
    void removeAll()
    {
        // The cached descriptor is closed first because removeEntry reopens folders without making
        // them.
        closeCached();
        // Files go first, then folders newest first, so each folder is empty by the time it is
        // removed; folders that existed before were never recorded and stay.
        for (auto it = files_.crbegin(); it != files_.crend(); ++it)
            removeEntry(*it, 0);
        for (auto it = madeFolders_.crbegin(); it != madeFolders_.crend(); ++it)
            removeEntry(*it, AT_REMOVEDIR);
        // Nothing that was removed is reported as extracted or renamed.
        result_.extracted.clear();
        result_.renamed.clear();
    }

private:
    void closeCached()
    {
        if (cachedFd_ >= 0)
            ::close(cachedFd_);
        cachedFd_ = -1;
        cachedParts_.clear();
    }

    // A descriptor of the folder under root, made where missing; -1 when a part is no folder.
    // Members of one folder usually follow each other: the last folder is kept open.
    int folder(const QStringList &parts, bool create = true)
    {
        if (cachedFd_ >= 0 && parts == cachedParts_)
            return cachedFd_;
        closeCached();
        // A duplicate is used so that closing fd in the loop never closes rootFd_.
        int fd = ::dup(rootFd_);
        QString made;
        for (const QString &part : parts) {
            const QByteArray name = QFile::encodeName(part);
            made += (made.isEmpty() ? QString() : QStringLiteral("/")) + part;
            // Only a folder this call made is recorded for removeAll; one that already exists
            // fails with EEXIST and is simply opened.
            if (create && ::mkdirat(fd, name.constData(), 0755) == 0)
                madeFolders_.append(made.split(u'/'));
            // O_NOFOLLOW and O_DIRECTORY make a symbolic link or a plain file in the path fail to
            // open, so the walk never leaves the root.
            const int next =
                ::openat(fd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            ::close(fd);
            if (next < 0)
                return -1;
            fd = next;
        }
        cachedFd_ = fd;
        cachedParts_ = parts;
        return fd;
    }

    void removeEntry(const QStringList &path, int flags)
    {
        // Removal opens the parent folder without making missing ones; if the parent cannot be
        // opened, the entry is left.
        const int dir = folder(path.mid(0, path.size() - 1), false);
        if (dir >= 0)
            ::unlinkat(dir, QFile::encodeName(path.last()).constData(), flags);
    }

    QString freeName(const QStringList &folders, const QString &wanted) const
    {
        // Only names written by this unpacking count as taken, keyed by their full relative path.
        const QString prefix = folders.isEmpty() ? QString() : folders.join(u'/') + u'/';
        return SafeFileName::numbered(
            wanted, [&](const QString &n) { return written_.contains(prefix + n); });
    }

    void writeFile(const Member &m, int dir, const QStringList &folders)
    {
        const QString name = freeName(folders, m.parts.last());
        const QByteArray target = QFile::encodeName(name);
        struct stat existing;
        // AT_SYMLINK_NOFOLLOW looks at a link itself; only a real folder of that name refuses the
        // member.
        if (::fstatat(dir, target.constData(), &existing, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISDIR(existing.st_mode)) {
            result_.refused.append(QStringLiteral("%1: a folder has that name").arg(m.name));
            return;
        }
        zip_file_t *in = zip_fopen_index(archive_, m.index, 0);
        if (!in) {
            result_.refused.append(QStringLiteral("%1: %2").arg(
                m.name, QString::fromLocal8Bit(zip_error_strerror(zip_get_error(archive_)))));
            return;
        }
        ::unlinkat(dir, TempName, 0);
        const int out =
            ::openat(dir, TempName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        // Without a temporary file nothing can be written in this folder, so the whole unpacking
        // stops.
        if (out < 0) {
            zip_fclose(in);
            result_.error =
                QStringLiteral("Cannot unpack %1: %2").arg(m.name, qt_error_string(errno));
            return;
        }
        const QString failure = copy(in, out, m.name);
        zip_fclose(in);
        // The close result counts, since a write error may only show when the file is closed.
        const bool closed = ::close(out) == 0;
        // renameat puts the complete file under its name and replaces any file already there.
        if (failure.isEmpty() && closed &&
            ::renameat(dir, TempName, dir, target.constData()) == 0) {
            const QStringList path = folders + QStringList{name};
            written_.insert(path.join(u'/'));
            files_.append(path);
            result_.extracted.append(path.join(u'/'));
            // freeName chose another name because this one was already written in the same folder.
            if (name != m.parts.last())
                result_.renamed.append(
                    QStringLiteral("%1: a second file of that name, unpacked as %2")
                        .arg(m.name, name));
            return;
        }
        ::unlinkat(dir, TempName, 0);
        // Cancelling, the size budget and a failed write have already set the error, so nothing
        // more is added.
        if (result_.error)
            return;
        // A member whose data could not be read is refused and unpacking goes on; a failed close
        // or rename stops it with errno's text.
        if (!failure.isEmpty() && !writeFailed_)
            result_.refused.append(QStringLiteral("%1: %2").arg(m.name, failure));
        else
            result_.error =
                QStringLiteral("Cannot unpack %1: %2").arg(m.name, qt_error_string(errno));
    }

    // Copies one member; the reason when the member's data could not be read (the member is
    // left out), or an empty text with result's error set when unpacking must stop.
    QString copy(zip_file_t *in, int out, const QString &name)
    {
        writeFailed_ = false;
        // One 64 KiB buffer on the stack for each member.
        char buffer[64 * 1024];
        for (;;) {
            // Stopping is checked before every block.
            if (stopped()) {
                result_.error = QStringLiteral("Cancelled.");
                return QStringLiteral("cancelled");
            }
            const zip_int64_t n = zip_fread(in, buffer, sizeof buffer);
            if (n < 0)
                return QString::fromLocal8Bit(zip_file_strerror(in));
            if (n == 0)
                return {};
            // The budget counts decompressed bytes as they are read, not the declared sizes, so an
            // archive that declares less than it holds still stops at the limit.
            budget_ -= n;
            if (budget_ < 0) {
                result_.error = bombMessage(limits_.maxTotalBytes);
                return QStringLiteral("too large");
            }
            for (zip_int64_t done = 0; done < n;) {
                // A partial write goes on from where it stopped, and an interrupted write is
                // retried.
                const ssize_t w = ::write(out, buffer + done, size_t(n - done));
                if (w < 0 && errno == EINTR)
                    continue;
                // A write of zero bytes is reported with the text for ENOSPC.
                if (w <= 0) {
                    writeFailed_ = true;
                    result_.error = QStringLiteral("Cannot unpack %1: %2")
                                        .arg(name, qt_error_string(w < 0 ? errno : ENOSPC));
                    return QStringLiteral("not written");
                }
                done += w;
            }
        }
    }

    zip_t *archive_;
    // Borrowed from extract, which outlives the Unpacker.
    const ZipExtractor::Limits &limits_;
    int rootFd_;
    ZipExtractor::Result &result_;
    qint64 budget_;
    bool writeFailed_ = false;
    // Relative paths of the files written, used by freeName.
    QSet<QString> written_;
    // Path parts of every file written, in order, used by removeAll.
    QList<QStringList> files_;
    // Path parts of every folder this unpacking created, in creation order.
    QList<QStringList> madeFolders_;
    int cachedFd_ = -1;
    QStringList cachedParts_;
};

// The members, refused ones with their reasons; an error when the archive cannot be unpacked
// at all.
std::optional<QString> survey(zip_t *archive, const ZipExtractor::Limits &limits,
                              const QString &zipPath, QList<Member> &members,
                              ZipExtractor::Result &result)
{
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    // Too many members refuse the whole archive before any member is described.
    if (count > limits.maxMembers)
        return QStringLiteral("The archive %1 holds %2 files, more than the %3 that are "
                              "unpacked; nothing was unpacked.")
            .arg(zipPath)
            .arg(count)
            .arg(limits.maxMembers);
    qint64 declared = 0;
    // Refused members add nothing to the declared total; the total is checked after each accepted
    // member, before anything is written.
    for (zip_int64_t i = 0; i < count; ++i) {
        Member m = describe(archive, zip_uint64_t(i), limits.maxDepth);
        if (!m.refusal.isEmpty()) {
            result.refused.append(QStringLiteral("%1: %2").arg(m.name, m.refusal));
            continue;
        }
        declared += m.size;
        if (declared > limits.maxTotalBytes)
            return bombMessage(limits.maxTotalBytes);
        members.append(m);
    }
    return std::nullopt;
}

} // namespace

ZipExtractor::Result ZipReader::extract(const ZipExtractor::Limits &limits, const QString &zipPath,
                                        const QString &folder)
{
    ZipExtractor::Result result;
    // Only one missing level is created; if the parent is missing, this fails.
    if (!QDir(folder).exists() && !QDir().mkdir(folder)) {
        result.error = QStringLiteral("Cannot create the folder %1.").arg(folder);
        return result;
    }
    const int rootFd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (rootFd < 0) {
        result.error = QStringLiteral("Cannot open the folder %1.").arg(folder);
        return result;
    }
    int code = 0;
    // The libzip error code is not used; any failure gets the same message.
    zip_t *archive = zip_open(QFile::encodeName(zipPath).constData(), ZIP_RDONLY, &code);
    if (!archive) {
        ::close(rootFd);
        result.error = QStringLiteral("%1 is not an archive that can be read.").arg(zipPath);
        return result;
    }
    QList<Member> members;
    result.error = survey(archive, limits, zipPath, members, result);
    if (!result.error) {
        Unpacker unpacker(archive, limits, rootFd, result);
        for (const Member &m : members) {
            // Stopping is also checked between members, not only between blocks.
            if (unpacker.stopped())
                result.error = QStringLiteral("Cancelled.");
            if (result.error)
                break;
            unpacker.write(m);
        }
        // Any error once writing has begun undoes everything this run wrote.
        if (result.error)
            unpacker.removeAll();
    }
    // zip_discard closes the read-only archive without writing anything back.
    zip_discard(archive);
    ::close(rootFd);
    return result;
}
