/*
 * Checks the three functions that bring a download to its place: fileName() makes a local name
 * from a Drive name, move() puts a file into a folder under a free name, and place() puts it at
 * one exact path. A test with a _data partner runs once per table row, and its columns are fetched
 * by name, so addColumn and QFETCH must agree. The tests on disk build temporary folders, make the
 * call, and then check the files themselves as well as what the call returned or threw. Rows that
 * cross file systems use /dev/shm and are skipped when it lies on the same device as the build
 * folder.
 */
#include "Drive/DownloadDestination.h"
#include "Drive/FileError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <latch>
#include <sys/stat.h>
#include <thread>

using namespace Pondwick;
namespace Destination = Pondwick::DownloadDestination;

namespace {

// A marker for "no MIME type" in the tables.
const QString noType = QStringLiteral("<none>");

// The count is in pieces, not bytes. 100 times "日" is 100 characters but 300 bytes of UTF-8, and
// the limit that the rows test is in bytes.
QString repeated(const QString &piece, int count)
{
    return piece.repeated(count);
}

// A short write counts as a failure just like a failed open. WriteOnly empties an existing file
// first, and the QFile closes on return, so the next reader finds the contents.
bool writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
}

// An unreadable file gives a marker text rather than an empty array, so a missing file cannot pass
// for an empty one in a comparison.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Gives nullopt when the operation ends normally, which a test can then tell from an expected
// code. Exceptions of other types are not caught here.
std::optional<FileError::Code> fileErrorCode(const std::function<void()> &operation)
{
    try {
        operation();
    } catch (const FileError &error) {
        return error.code();
    }
    return std::nullopt;
}

// Two paths with the same device number lie on one file system. A failed stat gives dev_t(-1), so
// two unreadable paths compare equal, which the callers treat as a reason to skip.
dev_t deviceOf(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_dev : dev_t(-1);
}

int modeOf(const QString &path)
{
    // The mask drops the file type but keeps the set-user-ID, set-group-ID and sticky bits, so
    // modes() can notice a special bit that survived. A regular file's 0100644 becomes 0644, and
    // the -1 of a failed stat matches no expected mode.
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// Sets the process's umask while it lives.
class Umask {
public:
    // umask() sets the new mask and returns the old one in a single call. The mask belongs to the
    // whole process, so all threads see the change.
    explicit Umask(mode_t mask) : m_previous(::umask(mask)) {}
    // Also runs when a failed check leaves the test function early, so one row's mask does not
    // reach the next.
    ~Umask() { ::umask(m_previous); }
    // A copy would restore the old mask a second time, at a moment nobody chose.
    Umask(const Umask &) = delete;
    Umask &operator=(const Umask &) = delete;

private:
    mode_t m_previous;
};

// The folder's entries, hidden ones included.
QStringList entries(const QString &folder)
{
    // On Unix, QDir leaves out links to nowhere unless QDir::System is given.
    auto list = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // Plain case-sensitive order, the same that acrossFileSystems() gives its expected names, so
    // two lists with equal entries compare equal.
    list.sort();
    return list;
}

} // namespace

// Qt Test finds the tests through the meta-object as private slots, so a new test has to be
// declared here. A slot named like a test plus _data supplies that test's rows.
class DownloadDestinationTest : public QObject {
    Q_OBJECT

private slots:
    void fileName_data();
    void fileName();
    void move_data();
    void move();
    void moveFailures_data();
    void moveFailures();
    void concurrentMovesKeepEveryFile();
    void acrossFileSystems_data();
    void acrossFileSystems();
    void place_data();
    void place();
    void modes_data();
    void modes();
};

// The rows cover characters that are replaced or removed, then the trimming of dots and spaces,
// the choice of the extension, and at the end the limit of 200 bytes.
void DownloadDestinationTest::fileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("mimeType");
    QTest::addColumn<QString>("expected");
    const QString pdf = QStringLiteral("application/pdf");

    QTest::newRow("colon and slash") << "Budget: Q1/Q2" << noType << "Budget- Q1-Q2";
    QTest::newRow("colon and slash, MIME extension") << "Budget: Q1/Q2" << pdf << "Budget- Q1-Q2.pdf";
    QTest::newRow("leading dots") << "..secret" << noType << "secret";
    // Leading dots go once and the blanks after them go next, without a second round: ". .x"
    // becomes " .x" and then ".x".
    QTest::newRow("dot after the trim stays") << ". .x" << noType << ".x";
    // A dot at the very start begins no extension, so ".x" counts as a name without one and gets
    // ".pdf".
    QTest::newRow("leading dot is no extension dot") << ". .x" << pdf << ".x.pdf";
    QTest::newRow("only spaces") << "   " << pdf << "Untitled.pdf";
    QTest::newRow("empty") << "" << noType << "Untitled";
    // An extension already in the name wins over the one of the MIME type, even when the two
    // disagree, as for "archive.tar.gz" below. The rows that follow show what does not count as
    // one: digits alone, a hyphen or a non-ASCII letter in it.
    QTest::newRow("existing extension kept in its case") << "Report.PDF" << pdf << "Report.PDF";
    QTest::newRow("digits only is no extension") << "Q3.2024" << pdf << "Q3.2024.pdf";
    QTest::newRow("hyphen is no extension") << "notes.v-2" << pdf << "notes.v-2.pdf";
    QTest::newRow("non-ASCII letter is no extension") << "photo.jpégé" << pdf << "photo.jpégé.pdf";
    QTest::newRow("eleven characters is no extension")
        << "data.verylongextension" << pdf << "data.verylongextension.pdf";
    QTest::newRow("last extension counts") << "archive.tar.gz" << pdf << "archive.tar.gz";
    QTest::newRow("unknown MIME type") << "Notes"
                                       << "application/x-pondwick-unknown"
                                       << "Notes";
    // A viewer that obeys U+202E draws the rest of this name backwards, as "invoiceexe.pdf", and
    // so hides that it is an .exe file.
    QTest::newRow("right-to-left override") << QString::fromUtf8("invoice\u202Efdp.exe") << noType << "invoicefdp.exe";
    QString marks;
    // Each mark is followed by an "x", so exactly twelve letters remain when the marks are gone;
    // one that was left in would show in the comparison.
    for (const char16_t mark :
         {0x061C, 0x200E, 0x200F, 0x202A, 0x202B, 0x202C, 0x202D, 0x202E, 0x2066, 0x2067, 0x2068, 0x2069})
        marks += QChar(mark) + QStringLiteral("x");
    QTest::newRow("all twelve direction marks") << marks << noType << "xxxxxxxxxxxx";
    QTest::newRow("tab and line breaks") << "Line\tone\r\ntwo\n" << noType << "Lineonetwo";
    QTest::newRow("C0 and C1 controls and DEL") << QString::fromUtf8("a\x01"
                                                                     "b\x1f"
                                                                     "c\x7f"
                                                                     "d\u0085e\u009f")
                                                << noType << "abcde";
    QTest::newRow("zero-width space stays") << QString::fromUtf8("a\u200Bb") << noType << QString::fromUtf8("a\u200Bb");
    // "." and ".." mean the folder itself and its parent, so they cannot serve as file names.
    QTest::newRow("dot") << "." << noType << "Untitled";
    QTest::newRow("two dots") << ".." << noType << "Untitled";
    QTest::newRow("reduces to a dot") << ". ." << noType << "Untitled";
    QTest::newRow("reduces to two dots") << " . .. " << noType << "Untitled";
    // The two dots that remain are refused only as a whole name. With the extension added they
    // become ".." + ".pdf", an ordinary name.
    QTest::newRow("reduces to two dots, MIME extension") << ". .." << pdf << "...pdf";

    QTest::newRow("exactly 200 bytes stays") << repeated("a", 200) << noType << repeated("a", 200);
    QTest::newRow("201 bytes cut") << repeated("a", 201) << noType << repeated("a", 200);
    // The extension's 4 bytes are set aside first, which leaves 200 - 4 = 196 for the stem.
    QTest::newRow("250 bytes keep their extension")
        << repeated("a", 246) + ".pdf" << noType << repeated("a", 196) + ".pdf";
    // 66 characters of 3 bytes are 198 bytes; a 67th would make 201.
    QTest::newRow("three-byte characters cut at a boundary")
        << repeated(QString::fromUtf8("日"), 100) << noType << repeated(QString::fromUtf8("日"), 66);
    // Each letter with its accent takes 1 + 2 bytes, so 66 pairs fill 198. Two bytes remain, room
    // for a bare "e", but a letter must not lose its accent.
    QTest::newRow("combining accents stay with their letter")
        << repeated(QString::fromUtf8("e\u0301"), 70) << noType << repeated(QString::fromUtf8("e\u0301"), 66);
    const QString family = QString::fromUtf8("\U0001F468\u200D\U0001F469\u200D\U0001F467"); // 18 bytes, one character
    // After 190 letters, 6 of the stem's 196 bytes are free. The first emoji of the sequence would
    // fit with its 4 bytes, yet the sequence counts as one character and goes as a whole.
    QTest::newRow("emoji sequence removed whole")
        << repeated("a", 190) + family + ".pdf" << noType << repeated("a", 190) + ".pdf";
    // The tab is dropped as a control character. The cut at 196 bytes then leaves 194 letters and
    // two spaces, and those spaces must not end up before ".txt".
    QTest::newRow("spaces and tabs before the cut trimmed")
        << repeated("x", 194) + " \t  yyyy.txt" << noType << repeated("x", 194) + ".txt";
    // One letter with 150 accents is a single character of 301 bytes. Nothing of it can stay, so
    // the empty stem becomes "Untitled" while the extension is kept.
    QTest::newRow("one character longer than the limit")
        << "e" + repeated(QString::fromUtf8("\u0301"), 150) + ".pdf" << noType << "Untitled.pdf";
}

void DownloadDestinationTest::fileName()
{
    QFETCH(QString, name);
    QFETCH(QString, mimeType);
    QFETCH(QString, expected);
    // The marker becomes nullopt here, so the table can keep a plain text column.
    const auto type = mimeType == noType ? std::nullopt : std::optional(mimeType);
    const QString result = Destination::fileName(name, type);
    QCOMPARE(result, expected);
    // Checked for all rows, not just the long ones. The size is taken from the UTF-8 form, because
    // QString::size() counts UTF-16 units.
    QVERIFY(result.toUtf8().size() <= Destination::maxNameBytes);
}

// The rows fix the numbering: the preferred name if free, otherwise the lowest free number from 2
// to 999, put before the extension.
void DownloadDestinationTest::move_data()
{
    QTest::addColumn<QStringList>("existingFiles");
    QTest::addColumn<QString>("preferred");
    QTest::addColumn<QString>("expected");
    QTest::newRow("free name") << QStringList{} << "Report.pdf"
                               << "Report.pdf";
    QTest::newRow("taken name") << QStringList{"Report.pdf"} << "Report.pdf"
                                << "Report 2.pdf";
    QTest::newRow("two taken") << QStringList{"Report.pdf", "Report 2.pdf"} << "Report.pdf"
                               << "Report 3.pdf";
    QTest::newRow("a gap is used") << QStringList{"Report.pdf", "Report 3.pdf"} << "Report.pdf"
                                   << "Report 2.pdf";
    QTest::newRow("no extension") << QStringList{"Notes"} << "Notes"
                                  << "Notes 2";
    // "2024" is no extension, so the number goes to the end and not before the dot.
    QTest::newRow("digits are no extension") << QStringList{"Q3.2024"} << "Q3.2024"
                                             << "Q3.2024 2";
    // QFile::exists() follows links and calls a dangling one absent. The row demands that the
    // link's own name counts as taken.
    QTest::newRow("a folder and a dangling link are never replaced")
        << QStringList{"folder:Report.pdf", "link:Report 2.pdf"} << "Report.pdf"
        << "Report 3.pdf";
    QTest::newRow("998 taken, the last name") <<
        [] {
            QStringList names{"Report.pdf"};
            // "Report.pdf" and the numbers 2 to 998 make 998 names, which leaves 999 as the last
            // one to try.
            for (int n = 2; n <= 998; ++n)
                names << QStringLiteral("Report %1.pdf").arg(n);
            return names;
        }() << "Report.pdf"
                                              << "Report 999.pdf";
}

void DownloadDestinationTest::move()
{
    QFETCH(QStringList, existingFiles);
    QFETCH(QString, preferred);
    QFETCH(QString, expected);
    QTemporaryDir source;
    QTemporaryDir folder;
    // Plain names are files; "folder:" and "link:" make a folder or a link to nowhere.
    for (const auto &item : existingFiles) {
        // Takes the text after the last colon, or the whole item if it has none, so names in the
        // table cannot contain a colon themselves.
        const QString name = item.section(u':', -1);
        if (item.startsWith("folder:"))
            QVERIFY(QDir(folder.path()).mkdir(name));
        else if (item.startsWith("link:"))
            QVERIFY(QFile::link(folder.filePath("nowhere"), folder.filePath(name)));
        else
            QVERIFY(writeFile(folder.filePath(name), "existing " + name.toUtf8()));
    }
    const QString file = source.filePath("download.tmp");
    QVERIFY(writeFile(file, "downloaded"));

    const QString moved = Destination::move(file, folder.path(), preferred);
    QCOMPARE(moved, folder.filePath(expected));
    QCOMPARE(readFile(moved), QByteArray("downloaded"));
    QVERIFY(!QFile::exists(file));
    // Goes through the same list again to see that each earlier entry still has its kind and its
    // contents or target.
    for (const auto &item : existingFiles) {
        const QString name = item.section(u':', -1);
        if (item.startsWith("folder:"))
            QVERIFY(QFileInfo(folder.filePath(name)).isDir());
        else if (item.startsWith("link:"))
            QCOMPARE(QFileInfo(folder.filePath(name)).symLinkTarget(), folder.filePath("nowhere"));
        else
            QCOMPARE(readFile(folder.filePath(name)), "existing " + name.toUtf8());
    }
}

// Names that point out of the folder or name no file are refused, not repaired; making an
// acceptable name is the work of fileName(). The code travels as an int and is cast back in the
// test.
void DownloadDestinationTest::moveFailures_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("preferred");
    QTest::addColumn<int>("code");
    QTest::newRow("all 999 names taken") << "fill"
                                         << "Report.pdf" << int(FileError::Code::fileExists);
    QTest::newRow("two dots leave the folder") << ""
                                               << ".." << int(FileError::Code::invalidFileName);
    QTest::newRow("one dot") << ""
                             << "." << int(FileError::Code::invalidFileName);
    QTest::newRow("a slash") << ""
                             << "sub/Report.pdf" << int(FileError::Code::invalidFileName);
    QTest::newRow("empty") << ""
                           << "" << int(FileError::Code::invalidFileName);
    QTest::newRow("missing folder") << "missing"
                                    << "Report.pdf" << int(FileError::Code::system);
}

void DownloadDestinationTest::moveFailures()
{
    QFETCH(QString, setup);
    QFETCH(QString, preferred);
    QFETCH(int, code);
    QTemporaryDir source;
    QTemporaryDir root;
    QString folder = root.path();
    if (setup == "fill") {
        QVERIFY(writeFile(root.filePath("Report.pdf"), "existing"));
        // With "Report.pdf" this takes all 999 names that move() may try.
        for (int n = 2; n <= 999; ++n)
            QVERIFY(writeFile(root.filePath(QStringLiteral("Report %1.pdf").arg(n)), "existing"));
    } else if (setup == "missing") {
        folder = root.filePath("missing");
    }
    // Taken before the call, so that a partial copy, or a missing folder that was created after
    // all, shows up in the comparison at the end.
    const QStringList before = entries(root.path());
    const QString file = source.filePath("download.tmp");
    QVERIFY(writeFile(file, "downloaded"));

    const auto error = fileErrorCode([&] { Destination::move(file, folder, preferred); });
    QCOMPARE(error, std::optional(FileError::Code(code)));
    QCOMPARE(readFile(file), QByteArray("downloaded")); // the caller still owns it
    QCOMPARE(entries(root.path()), before);
}

// Eight threads move different files to the same preferred name at once. Looking for a free name
// and then taking it in a separate step could let two threads pick the same one; the test demands
// that no file is lost.
void DownloadDestinationTest::concurrentMovesKeepEveryFile()
{
    constexpr int movers = 8;
    constexpr int rounds = 5;
    // A race depends on timing, so the attempt is repeated, each time with fresh folders.
    for (int round = 0; round < rounds; ++round) {
        QTemporaryDir source;
        QTemporaryDir folder;
        QVERIFY(writeFile(folder.filePath("Report.pdf"), "the user's own"));
        std::vector<QString> files;
        for (int i = 0; i < movers; ++i) {
            files.push_back(source.filePath(QStringLiteral("download-%1.tmp").arg(i)));
            QVERIFY(writeFile(files.back(), QByteArray::number(i)));
        }
        // Sized in advance: each thread writes only its own element, so no lock is needed.
        std::vector<QString> results(movers);
        std::vector<QString> failures(movers);
        // Holds the threads back until all eight have started, so that their moves overlap.
        std::latch start(movers);
        {
            // The inner block matters: a jthread joins when destroyed, so the results are complete
            // before they are read below.
            std::vector<std::jthread> threads;
            for (int i = 0; i < movers; ++i) {
                threads.emplace_back([&, i] {
                    start.arrive_and_wait();
                    // An exception that left the thread function would end the whole program. The
                    // text is kept and checked on the test's own thread after the join.
                    try {
                        results[i] = Destination::move(files[i], folder.path(), QStringLiteral("Report.pdf"));
                    } catch (const std::exception &error) {
                        failures[i] = QString::fromUtf8(error.what());
                    }
                });
            }
        } // joined
        for (const auto &failure : failures)
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(QSet<QString>(results.begin(), results.end()).size(), movers);
        QCOMPARE(readFile(folder.filePath("Report.pdf")), QByteArray("the user's own"));
        for (int i = 0; i < movers; ++i)
            QCOMPARE(readFile(results[i]), QByteArray::number(i));
        // The user's file and the eight moved ones, with no helper file left over.
        QCOMPARE(entries(folder.path()).size(), movers + 1);
    }
}

void DownloadDestinationTest::acrossFileSystems_data()
{
    QTest::addColumn<bool>("place");
    QTest::addColumn<QStringList>("existingFiles");
    QTest::addColumn<QString>("expected");
    QTest::newRow("move, free name") << false << QStringList{} << "Report.pdf";
    QTest::newRow("move, taken name") << false << QStringList{"Report.pdf"} << "Report 2.pdf";
    QTest::newRow("place onto a new file") << true << QStringList{} << "Report.pdf";
    QTest::newRow("place onto an existing file") << true << QStringList{"Report.pdf"} << "Report.pdf";
}

// A rename cannot cross file systems, so here the contents have to be copied and the source
// removed afterwards.
void DownloadDestinationTest::acrossFileSystems()
{
    QFETCH(bool, place);
    QFETCH(QStringList, existingFiles);
    QFETCH(QString, expected);
    QTemporaryDir source(QStringLiteral("/dev/shm/pondwick-test-XXXXXX"));
    QTemporaryDir folder(QDir::current().filePath(QStringLiteral("pondwick-test-XXXXXX")));
    if (!source.isValid() || !folder.isValid() || deviceOf(source.path()) == deviceOf(folder.path()))
        QSKIP("needs /dev/shm on a file system other than the build folder's");
    for (const auto &name : existingFiles)
        QVERIFY(writeFile(folder.filePath(name), "existing"));
    const QString file = source.filePath("download.tmp");
    // 3,145,738 bytes, an odd size with a marker at its end, so a copy that loses its last partial
    // block is noticed.
    const QByteArray contents = QByteArray(3 * 1024 * 1024 + 7, 'x') + "end";
    QVERIFY(writeFile(file, contents));

    const QString result = place ? Destination::place(file, folder.filePath("Report.pdf"))
                                 : Destination::move(file, folder.path(), "Report.pdf");
    QCOMPARE(result, folder.filePath(expected));
    QCOMPARE(readFile(result), contents);
    QVERIFY(!QFile::exists(file));
    QStringList names = existingFiles;
    // A file that place() replaces adds no entry, so its name must not be listed twice.
    if (!names.contains(expected))
        names << expected;
    names.sort();
    QCOMPARE(entries(folder.path()), names); // no copy left half way
    // Left out for place(), whose existing file is the very one to be replaced.
    if (!place) {
        for (const auto &name : existingFiles)
            QCOMPARE(readFile(folder.filePath(name)), QByteArray("existing"));
    }
}

void DownloadDestinationTest::place_data()
{
    QTest::addColumn<QString>("existing"); // "": nothing at the destination
    QTest::newRow("new file") << "";
    QTest::newRow("replaces an existing file") << "old contents";
}

// Unlike move(), place() gets the complete path and keeps that name even if it is taken. The final
// listing shows that neither a numbered nor a temporary file remains.
void DownloadDestinationTest::place()
{
    QFETCH(QString, existing);
    QTemporaryDir source;
    QTemporaryDir folder;
    const QString destination = folder.filePath("Chosen name.pdf");
    if (!existing.isEmpty())
        QVERIFY(writeFile(destination, existing.toUtf8()));
    const QString file = source.filePath("download.tmp");
    QVERIFY(writeFile(file, "downloaded"));

    QCOMPARE(Destination::place(file, destination), destination);
    QCOMPARE(readFile(destination), QByteArray("downloaded"));
    QVERIFY(!QFile::exists(file));
    QCOMPARE(entries(folder.path()), QStringList{"Chosen name.pdf"});
}

void DownloadDestinationTest::modes_data()
{
    QTest::addColumn<bool>("place");
    QTest::addColumn<bool>("acrossFileSystems");
    QTest::addColumn<int>("umask");
    QTest::addColumn<int>("existingMode"); // of the file at the destination; -1: none
    QTest::addColumn<int>("expected");
    // A new file is made as any new file of the user's would be, not left private.
    QTest::newRow("move, umask 022") << false << false << 022 << -1 << 0644;
    // A new file gets 0666 without the bits of the umask: 002 gives 0664, and 027 further down
    // gives 0640.
    QTest::newRow("move, umask 002") << false << false << 002 << -1 << 0664;
    QTest::newRow("move, umask 077") << false << false << 077 << -1 << 0600;
    QTest::newRow("move across file systems, umask 022") << false << true << 022 << -1 << 0644;
    QTest::newRow("place onto a new file, umask 027") << true << false << 027 << -1 << 0640;
    QTest::newRow("place onto a new file across file systems") << true << true << 002 << -1 << 0664;
    // The file the user chose to replace keeps its mode, whatever the umask.
    QTest::newRow("place onto a file of mode 0604") << true << false << 022 << 0604 << 0604;
    // Applying the umask of 077 here would leave 0700; the expected 0755 shows that the old file's
    // mode is taken as it was.
    QTest::newRow("place onto an executable file") << true << false << 077 << 0755 << 0755;
    QTest::newRow("place onto a file across file systems") << true << true << 022 << 0640 << 0640;
    QTest::newRow("place onto a set-user-ID file keeps no special bit") << true << false << 022 << 04755 << 0755;
}

void DownloadDestinationTest::modes()
{
    QFETCH(bool, place);
    QFETCH(bool, acrossFileSystems);
    QFETCH(int, umask);
    QFETCH(int, existingMode);
    QFETCH(int, expected);
    // Both folders are made side by side unless the row crosses file systems, because the default
    // temporary folder may lie on another one.
    const QString here = QDir::current().filePath(QStringLiteral("pondwick-test-XXXXXX"));
    QTemporaryDir source(acrossFileSystems ? QStringLiteral("/dev/shm/pondwick-test-XXXXXX") : here);
    QTemporaryDir folder(here);
    QVERIFY(source.isValid() && folder.isValid());
    if (acrossFileSystems && deviceOf(source.path()) == deviceOf(folder.path()))
        QSKIP("needs /dev/shm on a file system other than the build folder's");
    const QString destination = folder.filePath("Report.pdf");
    if (existingMode >= 0) {
        QVERIFY(writeFile(destination, "existing"));
        // chmod() ignores the umask, so the file has exactly the row's mode.
        QVERIFY(::chmod(QFile::encodeName(destination).constData(), mode_t(existingMode)) == 0);
    }
    const QString file = source.filePath("download.tmp");
    QVERIFY(writeFile(file, "downloaded"));
    QVERIFY(::chmod(QFile::encodeName(file).constData(), 0600) == 0); // as the transport makes it

    // Set only after the test's own files exist, so it affects just the call under test.
    const Umask mask{mode_t(umask)};
    const QString result =
        place ? Destination::place(file, destination) : Destination::move(file, folder.path(), "Report.pdf");
    QCOMPARE(result, destination);
    QCOMPARE(readFile(result), QByteArray("downloaded"));
    // Compared as octal text, so a failure reads "644" and not "420".
    QCOMPARE(QString::number(modeOf(result), 8), QString::number(expected, 8));
}

// Needs no display. The .moc file has to be included below because the class with Q_OBJECT is
// defined in a source file.
QTEST_GUILESS_MAIN(DownloadDestinationTest)
#include "tst_download_destination.moc"
