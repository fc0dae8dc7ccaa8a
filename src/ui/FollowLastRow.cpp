/*
 * Connects the list's current model to one queued update that selects the last row and scrolls to
 * it.
 */
#include "ui/FollowLastRow.h"

#include <QAbstractItemModel>
#include <QListView>
#include <memory>

namespace rufana::ui {

void followLastRow(QListView* list)
{
    auto selectLast = [list] {
        const QAbstractItemModel* model = list->model();
        list->setCurrentIndex(model->index(model->rowCount() - 1, 0));
        list->scrollToBottom();
    };
    // One pending update per list: rows arriving before it runs are covered
    // by it.
    auto pending = std::make_shared<bool>(false);
    auto schedule = [list, selectLast, pending] {
        if (*pending)
            return;
        *pending = true;
        // Queued, so all rows inserted before control returns to the event loop share this one
        // call; the flag is cleared first, so later rows schedule again.
        QMetaObject::invokeMethod(
            list,
            [selectLast, pending] {
                *pending = false;
                selectLast();
            },
            Qt::QueuedConnection);
    };
    QObject::connect(list->model(), &QAbstractItemModel::rowsInserted, list, schedule);
    QObject::connect(list->model(), &QAbstractItemModel::modelReset, list, schedule);
}

} // namespace rufana::ui
