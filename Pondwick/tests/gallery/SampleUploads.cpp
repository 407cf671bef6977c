#include "SampleUploads.h"

#include "Model/UploadQueue.h"

#include <QUrl>

#include <algorithm>

namespace Pondwick::Gallery {

namespace {

using Kind = UploadQueue::StateKind;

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

void SampleUploadList::setCount(int count)
{
    if (count == m_count)
        return;
    beginResetModel();
    m_count = count;
    endResetModel();
    emit countChanged();
}

void SampleUploadList::setFirst(int first)
{
    if (first == m_first)
        return;
    beginResetModel();
    m_first = first;
    endResetModel();
    emit countChanged();
}

int SampleUploadList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : std::clamp(m_count, 0, std::max(0, sampleCount - m_first));
}

QVariant SampleUploadList::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int number = m_first + index.row();
    const Sample &sample = samples[number];
    switch (role) {
    case UploadQueue::IdRole:
        // 00000000-0000-0000-0000-000000000001 for the first sample, and so on.
        return QStringLiteral("00000000-0000-0000-0000-%1").arg(number + 1, 12, 10, QLatin1Char('0'));
    case UploadQueue::NameRole:
        return QString::fromUtf8(sample.name);
    case UploadQueue::MimeTypeRole:
        return QString::fromLatin1(sample.mimeType);
    case UploadQueue::StateRole:
        return QVariant::fromValue(sample.state);
    case UploadQueue::FractionRole:
        return sample.fraction;
    case UploadQueue::MessageRole:
        return QString::fromUtf8(sample.message);
    case UploadQueue::WebViewURLRole:
        return sample.hasLink ? QVariant(QUrl(QStringLiteral("https://drive.google.com/file/d/x/view"))) : QVariant();
    case UploadQueue::DestinationNameRole:
        return QString::fromUtf8(sample.folder);
    case UploadQueue::IsFolderDestinationRole:
        return *sample.folder != '\0';
    case UploadQueue::NoteRole:
        return *sample.note ? QVariant(QString::fromUtf8(sample.note)) : QVariant();
    default:
        return {};
    }
}

QHash<int, QByteArray> SampleUploadList::roleNames() const
{
    return {
        {UploadQueue::IdRole, "id"},
        {UploadQueue::NameRole, "name"},
        {UploadQueue::MimeTypeRole, "mimeType"},
        {UploadQueue::StateRole, "state"},
        {UploadQueue::FractionRole, "fraction"},
        {UploadQueue::MessageRole, "message"},
        {UploadQueue::WebViewURLRole, "webViewURL"},
        {UploadQueue::DestinationNameRole, "destinationName"},
        {UploadQueue::IsFolderDestinationRole, "isFolderDestination"},
        {UploadQueue::NoteRole, "note"},
    };
}

SampleUploads::SampleUploads(QObject *parent) : QObject(parent), m_list(new SampleUploadList(this))
{
    connect(m_list, &SampleUploadList::countChanged, this, &SampleUploads::countChanged);
}

} // namespace Pondwick::Gallery
