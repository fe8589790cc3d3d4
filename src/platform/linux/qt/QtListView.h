#pragma once
// The event list: a report-style list over a QTreeWidget without tree decoration.
#include <QPointer>
#include <QString>
#include <QTreeWidget>
#include <vector>

#include "platform/ListView.h"

namespace tappadoo::qt {

class QtListView final : public IListView {
public:
    // Calls do nothing once `tree` is gone (or if it is null).
    explicit QtListView(QTreeWidget* tree) : m_tree(tree) {}

    // Makes a fresh tree a report list with no columns yet.
    static void SetUpAsReportList(QTreeWidget& tree);

    void InsertRow(int row, const std::wstring& firstCell) override;
    void SetCell(int row, int column, const std::wstring& text) override;
    void DeleteAllRows() override;
    void EnsureVisible(int row) override;
    std::wstring GetCell(int row, int column) const override;
    void InsertCenteredColumn(int column, const std::wstring& title, int widthPixels) override;
    void SetFullRowSelectOnly() override;

    // The width a column needs to show `text` whole in the list's font, with the list's own cell padding.
    static int CellWidthFor(const QTreeWidget& tree, const QString& text);
    // The width a header section needs to show `title` whole.
    static int HeaderWidthFor(const QTreeWidget& tree, int column, const QString& title);

private:
    QTreeWidgetItem* Row(int row) const;
    void AlignCells(QTreeWidgetItem& item) const;
    // Widens `column` when `text` would not show whole in it; never narrows it.
    void FitColumnTo(int column, const QString& text);

    QPointer<QTreeWidget> m_tree;
    std::vector<Qt::Alignment> m_alignments;  // per column
    std::vector<int> m_setUpWidths;           // per column: the width it had before any row
};

}  // namespace tappadoo::qt
