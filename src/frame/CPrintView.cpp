/*
 * Lays out the preview buttons over a QPrintPreviewWidget and wires them up. Zooming is handled
 * inside the view, while printing and closing are only signalled to the owner. The page itself is
 * drawn by the supplied function whenever the preview asks for it.
 */
#include "frame/CPrintView.h"

#include "app/Strings.h"

#include <QHBoxLayout>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

// The preview keeps a pointer to printer, so the printer must outlive this view. paintPage may run
// more than once, and an empty function leaves the page undrawn.
CPrintView::CPrintView(QPrinter& printer, PagePainter paintPage, QWidget* parent)
    : QWidget(parent)
    , m_preview(new QPrintPreviewWidget(&printer, this))
    , m_paintPage(std::move(paintPage))
{
    setObjectName(QStringLiteral("printPreview"));
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(4, 4, 4, 4);
    // This order fixes the indexes used below: 0 prints, 1 to 3 turn pages or show two, 4 and 5
    // zoom, 6 closes. A change here must be carried over to them.
    for (const int slot : {Str::PreviewPrint, Str::PreviewNextPage, Str::PreviewPreviousPage, Str::PreviewTwoPages,
                           Str::PreviewZoomIn, Str::PreviewZoomOut, Str::PreviewClose}) {
        auto* button = new QPushButton(UiString(slot), this);
        button->setAutoDefault(false);
        buttons->addWidget(button);
        m_buttons.append(button);
    }
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(buttons);
    layout->addWidget(m_preview, 1);

    // The document has one page: nothing to turn to, and no two-page view.
    m_buttons[1]->setEnabled(false);
    m_buttons[2]->setEnabled(false);
    m_buttons[3]->setEnabled(false);
    m_preview->setViewMode(QPrintPreviewWidget::SinglePageView);
    m_preview->setZoomMode(QPrintPreviewWidget::FitInView);

    connect(m_buttons[0], &QPushButton::clicked, this, &CPrintView::PrintRequested);
    // The lambda drops the bool that clicked sends; connected directly, it would arrive as the
    // zoom factor in place of zoomIn's default.
    connect(m_buttons[4], &QPushButton::clicked, m_preview, [this] { m_preview->zoomIn(); });
    connect(m_buttons[5], &QPushButton::clicked, m_preview, [this] { m_preview->zoomOut(); });
    connect(m_buttons[6], &QPushButton::clicked, this, &CPrintView::CloseRequested);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Escape closes the preview only while the focus is in this view or one of its children, so it
    // keeps its meaning elsewhere in the window.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &CPrintView::CloseRequested);
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* target) {
        if (target && m_paintPage)
            m_paintPage(*target);
    });
    // Focus given to the view goes to the preview, a child, where the Escape shortcut still
    // applies.
    setFocusProxy(m_preview);
}
