import QtQuick
import Pondwick

// The start view's Continue tab: the recently opened files in the result list, a blank placeholder
// while they load, "No recent files", or the failure. The area reads the start view's texts from
// the model (isHome holds here).
ResultsArea {
    objectName: "continueView"
}
