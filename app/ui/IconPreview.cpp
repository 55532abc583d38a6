#include "app/ui/IconPreview.h"

#include <QKeyEvent>

namespace gs {

TIconPreviewList::TIconPreviewList(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::NoSelection);
    setUniformItemSizes(false);
    // Lines are elided to the pane's width; they never scroll sideways.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideRight);
    addItem(kMsgNoIconSelected);
}

void TIconPreviewList::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) return event->accept();
    QListWidget::keyPressEvent(event);
}

}  // namespace gs
