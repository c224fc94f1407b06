#include "library/LibraryItemDelegate.h"

#include "document/DocumentFiles.h"
#include "library/LibraryFilter.h"
#include "platform/NativePath.h"
#include "library/ThumbnailLoader.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace {

constexpr int kMargin = 6;
constexpr int kGap = 4;

// A film strip for videos, a page with a folded corner for documents, a faint
// frame for a picture still being made or unreadable.
void DrawKindIcon(QPainter& painter, const QRect& square, PathKind kind, const QPalette& palette)
{
    // The caller goes on painting with the same painter, so the pen, brush and antialiasing set
    // here are undone at the end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // A fifth is taken off each side: a square of 100 leaves a box of 60.
    const QRect box = square.adjusted(square.width() / 5, square.height() / 5, -square.width() / 5, -square.height() / 5);
    if (kind == PathKind::Video) {
        // Two thirds of the box's height, centred: a box 60 high gives a strip 40 high, starting
        // 10 down.
        const QRect film(box.x(), box.y() + box.height() / 6, box.width(), box.height() * 2 / 3);
        painter.fillRect(film, QColor(60, 60, 60));
        const int hole = film.height() / 10;
        painter.setBrush(Qt::white);
        painter.setPen(Qt::NoPen);
        for (int x = film.x() + hole; x + hole < film.right(); x += 2 * hole) {
            painter.drawRect(x, film.y() + hole / 2, hole, hole);
            painter.drawRect(x, film.bottom() - hole - hole / 2, hole, hole);
        }
        painter.fillRect(film.adjusted(hole, 2 * hole, -hole, -2 * hole), QColor(120, 150, 190));
    } else if (kind == PathKind::Document) {
        // Three quarters of the box's width, with an eighth left free on either side.
        const QRect page(box.x() + box.width() / 8, box.y(), box.width() * 3 / 4, box.height());
        const int fold = page.width() / 4;
        QPainterPath outline;
        outline.moveTo(page.topLeft());
        outline.lineTo(page.right() - fold, page.top());
        outline.lineTo(page.right(), page.top() + fold);
        outline.lineTo(page.bottomRight());
        outline.lineTo(page.bottomLeft());
        outline.closeSubpath();
        painter.setPen(QPen(palette.color(QPalette::Mid), 2));
        painter.setBrush(Qt::white);
        painter.drawPath(outline);
        // The outline cuts the corner off diagonally; these two lines add the inner edges of the
        // fold.
        painter.drawLine(page.right() - fold, page.top(), page.right() - fold, page.top() + fold);
        painter.drawLine(page.right() - fold, page.top() + fold, page.right(), page.top() + fold);
    } else {
        painter.setPen(QPen(palette.color(QPalette::Midlight), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box, 6, 6);
    }
    painter.restore();
}

} // namespace

LibraryItemDelegate::LibraryItemDelegate(const LibraryFilter& model, ThumbnailLoader& thumbnails, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_model(model)
    , m_thumbnails(thumbnails)
{
}

QSize LibraryItemDelegate::ItemSize(const QFont& font) const
{
    const int side = ThumbnailLoader::kSize;
    // The height adds up from top to bottom: margin, picture, gap, one line of text, margin.
    // PictureRect and TextRect place their parts in the same order, so a change here must be
    // matched there.
    return {side + 2 * kMargin, kMargin + side + kGap + QFontMetrics(font).lineSpacing() + kMargin};
}

QSize LibraryItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return ItemSize(option.font);
}

QRect LibraryItemDelegate::PictureRect(const QRect& item) const
{
    const int side = ThumbnailLoader::kSize;
    // Centred across, since the item may be wider than ItemSize asks for, but fixed to the top
    // margin.
    return {item.x() + (item.width() - side) / 2, item.y() + kMargin, side, side};
}

QRect LibraryItemDelegate::TextRect(const QRect& item, const QFontMetrics& metrics) const
{
    const QRect picture = PictureRect(item);
    // QRect::bottom() is the last row inside the rectangle, so 1 is added to get below the picture
    // before the gap.
    return {item.x() + kMargin, picture.bottom() + 1 + kGap, item.width() - 2 * kMargin, metrics.lineSpacing()};
}

void LibraryItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRect item = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette& palette = option.palette;
    if (selected) {
        QColor fill = palette.color(QPalette::Highlight);
        fill.setAlpha(option.state & QStyle::State_Active ? 90 : 50);
        painter->fillRect(item.adjusted(1, 1, -1, -1), fill);
    } else if (option.state & QStyle::State_MouseOver) {
        QColor hover = palette.color(QPalette::Highlight);
        hover.setAlpha(25);
        painter->fillRect(item.adjusted(1, 1, -1, -1), hover);
    }

    const QString path = m_model.FilePath(index);
    const QRect square = PictureRect(item);
    QImage thumbnail;
    const ThumbnailLoader::State state
        = m_thumbnails.Lookup(path, m_model.LastModified(index).toMSecsSinceEpoch(), thumbnail);
    // While a changed file's picture is remade, the old one stays.
    if (state == ThumbnailLoader::State::Ready || !thumbnail.isNull()) {
        const QRect placed(square.x() + (square.width() - thumbnail.width()) / 2,
                           square.y() + (square.height() - thumbnail.height()) / 2, thumbnail.width(),
                           thumbnail.height());
        painter->drawImage(placed, thumbnail);
    } else {
        DrawKindIcon(*painter, square, ClassifyPath(path), palette);
    }

    const QFontMetrics metrics(option.font);
    const QRect text = TextRect(item, metrics);
    painter->setFont(option.font);
    painter->setPen(palette.color(selected ? QPalette::Text : QPalette::WindowText));
    painter->drawText(text, Qt::AlignHCenter | Qt::AlignVCenter,
                      metrics.elidedText(DisplayName(m_model.FileName(index)), Qt::ElideMiddle, text.width()));

    if (option.state & QStyle::State_HasFocus) {
        QPen pen(palette.color(QPalette::Highlight), 1, Qt::DotLine);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(item.adjusted(1, 1, -2, -2));
    }
}

void LibraryItemDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                               const QModelIndex&) const
{
    const QRect text = TextRect(option.rect, QFontMetrics(option.font));
    // An editor taller than the text line keeps its full height and is centred on that line, so it
    // reaches equally above and below.
    const int height = qMax(text.height(), editor->sizeHint().height());
    editor->setGeometry(text.x(), text.center().y() - height / 2, text.width(), height);
}

void LibraryItemDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (!line)
        return QStyledItemDelegate::setEditorData(editor, index);
    const QString name = m_model.FileName(index);
    line->setText(name);
    // The name is selected without its extension, which usually stays; after the
    // view, which selects the whole text once the editor is open.
    const qsizetype dot = name.lastIndexOf(u'.');
    // With "photo.jpg" the dot is at 5, so "photo" is selected. A name with no dot (-1) or only a
    // leading one (0) is selected whole. Because line is the timer's context object, the call is
    // dropped if the editor is destroyed first.
    QTimer::singleShot(0, line, [line, dot, size = name.size()] { line->setSelection(0, dot > 0 ? dot : size); });
}

void LibraryItemDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (!line)
        return QStyledItemDelegate::setModelData(editor, model, index);
    const QString oldName = m_model.FileName(index);
    // Surrounding spaces are removed before comparing, so adding only spaces counts as no change.
    // An empty name leaves the file as it is, without reporting a failure.
    const QString newName = line->text().trimmed();
    if (newName == oldName || newName.isEmpty())
        return;
    // The model renames on the disk and never over an existing file.
    if (!model->setData(index, newName, Qt::EditRole))
        Q_EMIT RenameFailed(oldName);
}
