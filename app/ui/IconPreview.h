#pragma once
// The preview panel's list. The window fills it (one line per image of the selected icon,
// drawn by its delegate, or one plain line when none or several icons are selected).
#include <QListWidget>

#include "app/core/ListWork.h"

namespace gs {

class TIconPreviewList : public QListWidget {
    Q_OBJECT
public:
    explicit TIconPreviewList(QWidget* parent = nullptr);

protected:
    // The copy key reaches the list only when the window's Copy is off; a line's text is
    // not what the user meant to copy, so the clipboard keeps what it holds.
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace gs
