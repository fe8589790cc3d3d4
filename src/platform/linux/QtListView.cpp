#include "platform/linux/QtListView.h"

#include <QHeaderView>

#include <algorithm>

namespace tappadoo::qt {

void QtListView::SetUpAsReportList(QTreeWidget& tree) {
    // A flat list like the Windows report view: no expanders, no editing, columns the user can resize but
    // not move, and the last one no wider than it was made.
    tree.setRootIsDecorated(false);
    tree.setItemsExpandable(false);
    tree.setUniformRowHeights(true);
    tree.setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree.setSelectionMode(QAbstractItemView::ExtendedSelection);
    tree.setSelectionBehavior(QAbstractItemView::SelectItems);
    tree.header()->setStretchLastSection(false);
    tree.header()->setSectionsMovable(false);
    tree.setColumnCount(0);
}

QTreeWidgetItem* QtListView::Row(int row) const {
    if (!m_tree || row < 0 || row >= m_tree->topLevelItemCount()) {
        return nullptr;
    }
    return m_tree->topLevelItem(row);
}

void QtListView::AlignCells(QTreeWidgetItem& item) const {
    for (std::size_t column = 0; column < m_alignments.size(); ++column) {
        item.setTextAlignment(static_cast<int>(column), m_alignments[column]);
    }
}

void QtListView::InsertRow(int row, const std::wstring& firstCell) {
    if (!m_tree || row < 0) {
        return;
    }
    auto* item = new QTreeWidgetItem;
    item->setText(0, QString::fromStdWString(firstCell));
    AlignCells(*item);
    // Past the end appends, as the Windows list does.
    m_tree->insertTopLevelItem(std::min(row, m_tree->topLevelItemCount()), item);
}

void QtListView::SetCell(int row, int column, const std::wstring& text) {
    if (QTreeWidgetItem* item = Row(row); item != nullptr && column >= 0 && column < m_tree->columnCount()) {
        item->setText(column, QString::fromStdWString(text));
    }
}

void QtListView::DeleteAllRows() {
    if (m_tree) {
        m_tree->clear();
    }
}

void QtListView::EnsureVisible(int row) {
    if (QTreeWidgetItem* item = Row(row); item != nullptr) {
        m_tree->scrollToItem(item, QAbstractItemView::EnsureVisible);
    }
}

std::wstring QtListView::GetCell(int row, int column) const {
    const QTreeWidgetItem* item = Row(row);
    if (item == nullptr || column < 0 || column >= m_tree->columnCount()) {
        return {};
    }
    return item->text(column).toStdWString();
}

void QtListView::InsertCenteredColumn(int column, const std::wstring& title, int widthPixels) {
    if (!m_tree || column < 0) {
        return;
    }
    column = std::min(column, m_tree->columnCount());
    m_tree->model()->insertColumn(column);
    m_alignments.insert(m_alignments.begin() + column, Qt::AlignCenter);
    QTreeWidgetItem* header = m_tree->headerItem();
    header->setText(column, QString::fromStdWString(title));
    header->setTextAlignment(column, Qt::AlignCenter);
    for (int row = 0; row < m_tree->topLevelItemCount(); ++row) {
        m_tree->topLevelItem(row)->setTextAlignment(column, Qt::AlignCenter);
    }
    m_tree->setColumnWidth(column, widthPixels);
}

void QtListView::SetFullRowSelectOnly() {
    if (m_tree) {
        m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_tree->setAllColumnsShowFocus(true);
    }
}

}  // namespace tappadoo::qt
