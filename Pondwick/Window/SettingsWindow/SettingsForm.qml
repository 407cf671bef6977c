import QtQuick

// A settings pane's grouped form: its sections one under the other, inside a margin. Its implicit
// height is the pane's natural height.
Item {
    id: form

    default property alias sections: column.data

    implicitHeight: column.implicitHeight + 2 * column.y

    Column {
        id: column

        x: 20
        y: 20
        width: form.width - 2 * x
        spacing: 20
    }
}
