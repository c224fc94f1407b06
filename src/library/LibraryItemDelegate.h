#pragma once
#include <QStyledItemDelegate>

class LibraryFilter;
class ThumbnailLoader;

// Draws a library item as its thumbnail (or the icon of its kind while there is
// none) with the file name below, and edits the name in place.
class LibraryItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    LibraryItemDelegate(const LibraryFilter& model, ThumbnailLoader& thumbnails, QObject* parent = nullptr);

    // The size of every item: the thumbnail square and one line of text.
    QSize ItemSize(const QFont& font) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

Q_SIGNALS:
    // The file could not take the name typed for it.
    void RenameFailed(const QString& fileName) const;

private:
    QRect PictureRect(const QRect& item) const;
    QRect TextRect(const QRect& item, const QFontMetrics& metrics) const;

    const LibraryFilter& m_model;
    ThumbnailLoader& m_thumbnails;
};
