/*
 * Hands fixed English wording to QML through a singleton, one constant property for each text. The
 * getters are static, so C++ code can use the same words without an instance. Because the
 * properties are CONSTANT, a binding reads its text once and is not told of a later change, so a
 * getter has to give the same answer for the whole run. Each getter's name has to match the READ
 * entry of its property.
 */
#pragma once

#include "Texts/PlatformTexts.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace Pondwick {

// The fixed wording of the search window's account views, its search field, its drop hint and the
// start screen's tab key and Upload tab.
class PanelTexts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString missingConfigurationTitle READ missingConfigurationTitle CONSTANT)
    Q_PROPERTY(QString missingConfigurationDetail READ missingConfigurationDetail CONSTANT)
    Q_PROPERTY(QString signedOutTitle READ signedOutTitle CONSTANT)
    Q_PROPERTY(QString connectAccount READ connectAccount CONSTANT)
    Q_PROPERTY(QString consent READ consent CONSTANT)
    Q_PROPERTY(QString signingInTitle READ signingInTitle CONSTANT)
    Q_PROPERTY(QString accountHint READ accountHint CONSTANT)
    Q_PROPERTY(QString cancel READ cancel CONSTANT)
    Q_PROPERTY(QString searchPrompt READ searchPrompt CONSTANT)
    Q_PROPERTY(QString dropHint READ dropHint CONSTANT)
    Q_PROPERTY(QString tabKey READ tabKey CONSTANT)
    Q_PROPERTY(QString tabKeyHelp READ tabKeyHelp CONSTANT)
    Q_PROPERTY(QString uploadTitle READ uploadTitle CONSTANT)
    Q_PROPERTY(QString uploadDetail READ uploadDetail CONSTANT)
    Q_PROPERTY(QString chooseFiles READ chooseFiles CONSTANT)
    Q_PROPERTY(QString chooseFilesHelp READ chooseFilesHelp CONSTANT)

public:
    using QObject::QObject;

    static QString missingConfigurationTitle() { return QStringLiteral("Google client configuration is missing"); }
    // The one text taken from PlatformTexts, as its wording belongs to the platform; the title
    // above it is shared.
    static QString missingConfigurationDetail() { return PlatformTexts::missingConfigurationDetail; }
    static QString signedOutTitle() { return QStringLiteral("Search Google Drive without syncing files"); }
    static QString connectAccount() { return QStringLiteral("Connect Google Account"); }
    // Names three moments of access: the connection itself, the first download and the first
    // upload. If the program asks at other times or for wider rights, this text has to change with
    // it.
    static QString consent()
    {
        // The pieces are joined into one string by the compiler, so each one but the last ends
        // with a space.
        return QStringLiteral("The app asks to see information about your Google Drive files. It asks for download "
                              "access when you first download a file, and for upload access when you first upload "
                              "one. It can change only files you upload with it.");
    }
    static QString signingInTitle() { return QStringLiteral("Finish the sign-in in your browser"); }
    static QString accountHint()
    {
        // The account is picked in the browser, so the hint can only tell the user where to
        // choose.
        return QStringLiteral("If the browser uses a different Google account, choose the account you want to search.");
    }
    static QString cancel() { return QStringLiteral("Cancel"); }
    static QString searchPrompt() { return QStringLiteral("Search Google Drive"); }
    // Names My Drive as the destination, as do the Upload tab's title and the button's help; the
    // three have to stay in step.
    static QString dropHint() { return QStringLiteral("Drop to upload to My Drive"); }
    static QString tabKey() { return QStringLiteral("tab"); }
    static QString tabKeyHelp()
    {
        // Spells out the tab names in their order, so a renamed, added or moved tab needs a change
        // here.
        return QStringLiteral("Tab and Shift-Tab switch between Start, Continue, and Upload.");
    }
    static QString uploadTitle() { return QStringLiteral("Drop files here to upload them to My Drive"); }
    // Continues the sentence of the title above, so the two are read together.
    static QString uploadDetail() { return QStringLiteral("Or drop them on a folder in your search results."); }
    static QString chooseFiles() { return QStringLiteral("Choose Files…"); }
    static QString chooseFilesHelp()
    {
        // Promises that Return works too; the key itself has to be handled by the view that shows
        // this.
        return QStringLiteral("Choose files to upload to My Drive. Return also chooses.");
    }
};

} // namespace Pondwick
