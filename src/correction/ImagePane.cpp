#include "correction/ImagePane.h"

#include "app/SharedResources.h"
#include "app/Strings.h"
#include "correction/HistogramView.h"
#include "document/CDoc.h"
#include "document/Histogram.h"
#include "document/ImageCorrections.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <cmath>

ImagePane::ImagePane(CDoc& doc, QWidget* parent)
    : Pane(parent)
    , m_doc(doc)
{
    setObjectName(QStringLiteral("imagePane"));
    m_header = new QLabel(UiString(Str::ImageCorrection), this);
    StyleTitle(m_header);
    const Str::Slot names[3] = {Str::Brightness, Str::Contrast, Str::Sharpness};
    const char* ids[3] = {"brightness", "contrast", "sharpness"};
    for (int i = 0; i < 3; ++i) {
        m_labels[i] = new QLabel(UiString(names[i]), this);
        m_labels[i]->setFont(g_messageFont);
        m_sliders[i] = new QSlider(Qt::Horizontal, this);
        m_sliders[i]->setObjectName(QLatin1String(ids[i]));
        m_sliders[i]->setRange(-100, 100);
        m_sliders[i]->setValue(0);
        m_sliders[i]->setTickPosition(QSlider::NoTicks);
        m_sliders[i]->setFocusPolicy(Qt::StrongFocus);
        m_sliders[i]->installEventFilter(this);
        m_labels[i]->setBuddy(m_sliders[i]);
        QSlider* slider = m_sliders[i];
        connect(slider, &QSlider::sliderPressed, this, [this, slider] { m_dragStart = slider->value(); });
        connect(slider, &QSlider::valueChanged, this, [this, slider] {
            if (slider->isSliderDown())
                PublishPreview();
        });
        connect(slider, &QSlider::sliderReleased, this, [this] {
            EndPreview();
            SliderMoveEnded();
        });
    }
    m_grey = new QCheckBox(UiString(Str::Grayscale), this);
    m_sketch = new QCheckBox(UiString(Str::Sketch), this);
    m_reset = new QPushButton(UiString(Str::Reset), this);
    m_histogram = new HistogramView(this);
    m_sample = std::make_unique<CMyImage>();
    m_corrected = std::make_unique<CMyImage>();
    for (QWidget* control : {static_cast<QWidget*>(m_grey), static_cast<QWidget*>(m_sketch), static_cast<QWidget*>(m_reset)})
        control->setFont(g_messageFont);
    for (QCheckBox* box : {m_grey, m_sketch})
        connect(box, &QCheckBox::clicked, this, [this] {
            Apply();
            Sync();
        });
    connect(m_reset, &QPushButton::clicked, this, [this] {
        m_doc.ApplyCorrections(EffectParams{});
        Sync();
    });
    connect(&m_doc.Events(), &DocEvents::Changed, this, [this](DocChanges what) {
        if (what & (DocChange::Image | DocChange::Path))
            Sync();
    });
    LayOut();
    Sync();
}

ImagePane::~ImagePane() = default;

CorrectionControls ImagePane::Controls() const
{
    return CorrectionControls{m_sliders[0]->value(), m_sliders[1]->value(), m_sliders[2]->value(),
                              m_grey->isChecked(), m_sketch->isChecked()};
}

void ImagePane::Apply()
{
    m_doc.ApplyCorrections(RecordFromControls(Controls()));
}

void ImagePane::Sync()
{
    const CMyImage* version = m_doc.CurrentImage();
    const bool hasPicture = version && !version->IsEmpty();
    // Without a picture there is nothing to correct: the controls rest, at neutral.
    for (QWidget* control : {static_cast<QWidget*>(m_sliders[0]), static_cast<QWidget*>(m_sliders[1]),
                             static_cast<QWidget*>(m_sliders[2]), static_cast<QWidget*>(m_grey),
                             static_cast<QWidget*>(m_sketch)})
        control->setEnabled(hasPicture);
    if (!hasPicture) {
        for (QSlider* slider : m_sliders)
            slider->setValue(0);
        m_grey->setChecked(false);
        m_sketch->setChecked(false);
        m_reset->setEnabled(false);
        UpdateHistogram();
        return;
    }
    const CorrectionControls controls = ControlsFromVersion(*version);
    m_sliders[0]->setValue(controls.brightness);
    m_sliders[1]->setValue(controls.contrast);
    m_sliders[2]->setValue(controls.sharpness);
    m_grey->setChecked(controls.grey);
    m_sketch->setChecked(controls.sketch);
    m_reset->setEnabled(version->m_corrected != 0);
    UpdateHistogram();
}

void ImagePane::PublishPreview()
{
    const CMyImage* version = m_doc.CurrentImage();
    std::optional<EffectParams> record;
    if (version && !version->IsEmpty() && Controls() != ControlsFromVersion(*version))
        record = RecordFromControls(Controls());
    if (record == m_preview)
        return;
    m_preview = record;
    UpdateHistogram();
    Q_EMIT PreviewChanged(m_preview);
}

void ImagePane::UpdateHistogram()
{
    const CMyImage* base = m_doc.BaseImage();
    if (!base || base->IsEmpty() || !m_doc.CurrentImage()) {
        m_sampled = 0;
        m_histogram->SetHistogram({});
        return;
    }
    if (m_sampled != base->Serial()) {
        m_sampled = SampleImage(*m_sample, *base, kHistogramSide) ? base->Serial() : 0;
        if (!m_sampled) {
            m_histogram->SetHistogram({});
            return;
        }
    }
    // The controls hold the version shown, or the settings a drag previews.
    if (!ApplyCorrectionSteps(*m_corrected, *m_sample, RecordFromControls(Controls()))) {
        m_histogram->SetHistogram({});
        return;
    }
    m_histogram->SetHistogram(Histogram::Of(*m_corrected));
}

void ImagePane::EndPreview()
{
    if (!m_preview)
        return;
    m_preview.reset();
    UpdateHistogram();
    Q_EMIT PreviewChanged(m_preview);
}

void ImagePane::CancelDrag(QSlider* slider)
{
    // Back to the start while still down (the preview ends with it), then up: the release
    // finds the settings of the version shown and records nothing.
    slider->setValue(m_dragStart);
    // This emits sliderReleased at once, so EndPreview and SliderMoveEnded run before the next
    // line.
    slider->setSliderDown(false);
    m_cancelled = slider;
}

void ImagePane::SliderMoveEnded()
{
    // A check queued by an earlier move finds a drag under way: that drag's release decides.
    for (const QSlider* slider : m_sliders)
        if (slider->isSliderDown())
            return;
    const CMyImage* version = m_doc.CurrentImage();
    if (!version || version->IsEmpty())
        return;
    const CorrectionControls shown = ControlsFromVersion(*version);
    const CorrectionControls now = Controls();
    if (now.brightness == shown.brightness && now.contrast == shown.contrast && now.sharpness == shown.sharpness)
        return;
    Apply();
    Sync();
}

bool ImagePane::eventFilter(QObject* watched, QEvent* event)
{
    // A move by keys, a click beside the thumb or the wheel ends when the key or button
    // is let go (or at once for the wheel); a drag ends with sliderReleased. Checked once
    // the slider has taken the event.
    auto* slider = qobject_cast<QSlider*>(watched);
    switch (event->type()) {
    case QEvent::KeyPress:
        if (slider && slider->isSliderDown() && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            CancelDrag(slider);
            return true;
        }
        break;
    case QEvent::MouseMove:
        // A cancelled drag's thumb stays put until the button is let go.
        if (slider && slider == m_cancelled)
            return true;
        break;
    case QEvent::KeyRelease:
        // A held key sends repeated release events. Skipping them gives one version for the whole
        // move, when the key is really let go.
        if (static_cast<QKeyEvent*>(event)->isAutoRepeat())
            break;
        [[fallthrough]];
    case QEvent::MouseButtonRelease:
        // Key releases fall through to here too, so the type is tested again: only the mouse
        // button ends the ignoring of a cancelled drag.
        if (event->type() == QEvent::MouseButtonRelease && slider == m_cancelled)
            m_cancelled = nullptr;
        [[fallthrough]];
    case QEvent::Wheel:
        // The filter runs before the slider handles the event, so a direct call would still see
        // the old value. Zero delay queues the check behind it.
        QTimer::singleShot(0, this, &ImagePane::SliderMoveEnded);
        break;
    default:
        break;
    }
    return Pane::eventFilter(watched, event);
}

void ImagePane::resizeEvent(QResizeEvent* event)
{
    Pane::resizeEvent(event);
    LayOut();
}

void ImagePane::hideEvent(QHideEvent* event)
{
    // A pane hidden in mid-drag would otherwise leave its preview showing.
    EndPreview();
    Pane::hideEvent(event);
}

void ImagePane::LayOut()
{
    const int margin = DpiScaleX(11);
    const int width = std::max(0, this->width() - 2 * margin);
    int y = DpiScaleY(11);
    const int headerHeight = int(std::lround(DpiScaleY(15) * 1.5));
    m_header->setGeometry(margin, y, width, headerHeight);
    y += headerHeight + DpiScaleY(11);
    for (int i = 0; i < 3; ++i) {
        m_labels[i]->setGeometry(margin, y, width, DpiScaleY(15));
        const int sliderY = y + DpiScaleY(15) + DpiScaleY(5);
        m_sliders[i]->setGeometry(margin, sliderY, width, DpiScaleY(24));
        y = sliderY + DpiScaleY(24) + DpiScaleY(11);
    }
    m_grey->setGeometry(margin, y, width, DpiScaleY(17));
    const int sketchY = y + DpiScaleY(17) + DpiScaleY(7);
    m_sketch->setGeometry(margin, sketchY, width, DpiScaleY(17));
    const int resetY = sketchY + DpiScaleY(17) + DpiScaleY(11);
    m_reset->setGeometry(this->width() - DpiScaleX(75) - margin, resetY, DpiScaleX(75), DpiScaleY(23));
    m_histogram->setGeometry(margin, resetY + DpiScaleY(23) + DpiScaleY(11), width, DpiScaleY(80));
}
