/*
 * Fills the upload list with a window onto a fixed table of samples. A change to any of the three
 * properties emits samplesChanged, which runs rebuild(); that turns the chosen table entries into
 * queue items and hands them to the base model together with the id of the copied link. Ids come
 * from table positions, so a page can name an item without asking for it.
 */
#include "SampleUploads.h"

#include "Model/UploadQueue.h"

#include <QUuid>

#include <QUrl>

#include <algorithm>

namespace Pondwick::Gallery {

namespace {

using Kind = UploadQueue::StateKind;

// The state decides which fields count: fraction is read only for an uploading sample, message
// only for a failed one and hasLink only for a finished or removing one. The text pointers must
// not be null, as rebuild() dereferences them.
struct Sample {
    const char *name;
    const char *mimeType;
    Kind state;
    double fraction;
    const char *message;
    bool hasLink;
    const char *folder; // empty: My Drive
    const char *note;
};

// The order is part of the contract with the pages: an entry's position sets its id and what
// `first` selects. Add new samples at the end to keep both stable. Finished appears twice, the
// second time with a note.
const Sample samples[] = {
    {"Quarterly budget.xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", Kind::Uploading,
     0.42, "", false, "Reports", ""},
    {"Site photos from the spring inspection, with a name cut in the middle.zip", "application/zip", Kind::Queued, 0,
     "", false, "", ""},
    {"Contract.pdf", "application/pdf", Kind::Finished, 0, "", true, "Legal", ""},
    {"Notes.txt", "text/plain", Kind::Failed, 0, "Stopped.", false, "", ""},
    {"Interview.mp3", "audio/mpeg", Kind::WaitingForAccess, 0, "", false, "", ""},
    {"Draft.docx", "application/msword", Kind::Removing, 0, "", true, "", ""},
    {"Old plan.pdf", "application/pdf", Kind::Removed, 0, "", false, "", ""},
    {"Poster.png", "image/png", Kind::Finished, 0, "", true, "Design",
     "Google Drive did not let the app remove this file. Delete it in Google Drive."},
};
constexpr int sampleCount = int(std::size(samples));

} // namespace

SampleUploads::SampleUploads(QObject *parent) : UploadListModel(parent)
{
    // Writing a property to a new value rebuilds at once, so a page that sets all three may
    // rebuild three times.
    connect(this, &SampleUploads::samplesChanged, this, &SampleUploads::rebuild);
}

void SampleUploads::rebuild()
{
    QList<UploadQueue::Item> items;
    // A negative start counts as 0, and the window is cut at the table's end: with 8 samples, a
    // start of 6 and a count of 5 give the two entries at 6 and 7. A count of 0 or less gives an
    // empty list.
    for (int number = std::max(m_first, 0); number < sampleCount && items.size() < m_count; ++number) {
        const Sample &sample = samples[number];
        UploadQueue::Item item;
        // 00000000-0000-0000-0000-000000000001 for the first sample, and so on.
        item.id =
            QUuid::fromString(QStringLiteral("00000000-0000-0000-0000-%1").arg(number + 1, 12, 10, QLatin1Char('0')));
        item.name = QString::fromUtf8(sample.name);
        item.mimeType = QString::fromLatin1(sample.mimeType);
        if (*sample.folder != '\0')
            item.destination = UploadQueue::Destination::folder({}, QString::fromUtf8(sample.folder));
        // Without text the note stays unset, which differs from a note that is empty.
        if (*sample.note)
            item.note = QString::fromUtf8(sample.note);
        const UploadedFile file{{},
                                {},
                                sample.hasLink
                                    ? std::optional(QUrl(QStringLiteral("https://drive.google.com/file/d/x/view")))
                                    : std::nullopt};
        switch (sample.state) {
        case Kind::Queued:
            item.state = UploadQueue::State::queued();
            break;
        case Kind::WaitingForAccess:
            item.state = UploadQueue::State::waitingForAccess();
            break;
        case Kind::Uploading:
            item.state = UploadQueue::State::uploading(sample.fraction);
            break;
        case Kind::Finished:
            item.state = UploadQueue::State::finished(file);
            break;
        case Kind::Removing:
            item.state = UploadQueue::State::removing(file);
            break;
        case Kind::Removed:
            item.state = UploadQueue::State::removed();
            break;
        case Kind::Failed:
            item.state = UploadQueue::State::failed(QString::fromUtf8(sample.message));
            break;
        }
        items.append(item);
    }
    // Text that is not a UUID parses to a null id, which is passed on as none. Sample ids start at
    // 1, so a null id could not match one anyway.
    const QUuid copied = QUuid::fromString(m_copiedID);
    setItems(items, copied.isNull() ? std::nullopt : std::optional(copied));
}

} // namespace Pondwick::Gallery
