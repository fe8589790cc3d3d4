#include "platform/linux/qt/QtListView.h"

#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QStyleOptionViewItem>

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

int QtListView::CellWidthFor(const QTreeWidget& tree, const QString& text) {
    // Measured as the list's item delegate measures a cell, so the padding is the style's own.
    QStyleOptionViewItem option;
    option.initFrom(&tree);
    option.font = tree.font();
    option.fontMetrics = tree.fontMetrics();
    option.text = text;
    option.features = QStyleOptionViewItem::HasDisplay;
    option.displayAlignment = Qt::AlignCenter;
    option.textElideMode = Qt::ElideNone;
    return tree.style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), &tree).width();
}

int QtListView::HeaderWidthFor(const QTreeWidget& tree, int column, const QString& title) {
    const QHeaderView& header = *tree.header();
    QStyleOptionHeader option;
    option.initFrom(&header);
    option.fontMetrics = header.fontMetrics();
    option.section = column;
    option.text = title;
    option.textAlignment = Qt::AlignCenter;
    option.orientation = Qt::Horizontal;
    return header.style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), &header).width();
}

void QtListView::FitColumnTo(int column, const QString& text) {
    // The widths the program gives were chosen for another font: where this font needs more, the column
    // takes it, and the list scrolls sideways rather than cut a text.
    const int needed = CellWidthFor(*m_tree, text);
    if (needed > m_tree->columnWidth(column)) {
        m_tree->setColumnWidth(column, needed);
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
    if (m_tree->columnCount() > 0) {
        FitColumnTo(0, item->text(0));
    }
}

void QtListView::SetCell(int row, int column, const std::wstring& text) {
    if (QTreeWidgetItem* item = Row(row); item != nullptr && column >= 0 && column < m_tree->columnCount()) {
        item->setText(column, QString::fromStdWString(text));
        FitColumnTo(column, item->text(column));
    }
}

void QtListView::DeleteAllRows() {
    if (m_tree) {
        m_tree->clear();
        // Texts of earlier rows no longer need their room.
        for (std::size_t column = 0; column < m_setUpWidths.size(); ++column) {
            m_tree->setColumnWidth(static_cast<int>(column), m_setUpWidths[column]);
        }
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
    const int width = std::max(widthPixels, HeaderWidthFor(*m_tree, column, header->text(column)));
    m_setUpWidths.insert(m_setUpWidths.begin() + column, width);
    m_tree->setColumnWidth(column, width);
    for (int row = 0; row < m_tree->topLevelItemCount(); ++row) {
        FitColumnTo(column, m_tree->topLevelItem(row)->text(column));
    }
}

void QtListView::SetFullRowSelectOnly() {
    if (m_tree) {
        m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_tree->setAllColumnsShowFocus(true);
    }
}

}  // namespace tappadoo::qt
