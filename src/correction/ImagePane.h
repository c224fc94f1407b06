#pragma once
#include "document/EffectParams.h"
#include "widgets/Pane.h"

#include <memory>
#include <optional>

class CMyImage;
class HistogramView;

class CDoc;
class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;

// The image-correction pane beside the image view: brightness, contrast and sharpness
// sliders, grey and sketch check boxes, Reset. Letting go of a slider (the end of a drag or
// of a keyboard move) or clicking a check box makes a new version of the document's image;
// the controls follow whatever version the document shows. While a slider's thumb is dragged
// the pane asks for a preview of the settings instead (Escape puts the thumb back).
class ImagePane : public Pane {
    Q_OBJECT
public:
    // Corrects the image of doc, which outlives the pane.
    explicit ImagePane(CDoc& doc, QWidget* parent = nullptr);
    ~ImagePane() override;

    // The histogram is taken from a copy of the picture this many pixels on its longer side,
    // corrected as the controls say: a preview's settings while a thumb is dragged.
    static constexpr int kHistogramSide = 256;

    // Records a version from the controls' settings.
    void Apply();
    // The controls from the document's current version; inactive and neutral without one.
    void Sync();

    CorrectionControls Controls() const;
    QSlider* BrightnessSlider() const { return m_sliders[0]; }
    QSlider* ContrastSlider() const { return m_sliders[1]; }
    QSlider* SharpnessSlider() const { return m_sliders[2]; }
    QCheckBox* GreyBox() const { return m_grey; }
    QCheckBox* SketchBox() const { return m_sketch; }
    QPushButton* ResetButton() const { return m_reset; }
    HistogramView* HistogramWidget() const { return m_histogram; }

Q_SIGNALS:
    // The settings a drag under way asks to see, nullopt when there is nothing to preview
    // (no drag, the settings of the version shown, or the drag ended or cancelled).
    void PreviewChanged(const std::optional<EffectParams>& record);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // After a slider move ended: a version when the sliders differ from the one shown.
    void SliderMoveEnded();
    // While a thumb is dragged: the preview of the controls' settings.
    void PublishPreview();
    void EndPreview();
    // Escape during a drag: the thumb goes back to where the drag took it from.
    void CancelDrag(QSlider* slider);
    void LayOut();
    void UpdateHistogram();

    CDoc& m_doc;
    QLabel* m_header = nullptr;
    QLabel* m_labels[3] = {};
    QSlider* m_sliders[3] = {};
    QCheckBox* m_grey = nullptr;
    QCheckBox* m_sketch = nullptr;
    QPushButton* m_reset = nullptr;
    int m_dragStart = 0;                // the dragged slider's value at the press
    QSlider* m_cancelled = nullptr;     // its mouse is ignored until the button is let go
    std::optional<EffectParams> m_preview;
    HistogramView* m_histogram = nullptr;
    std::unique_ptr<CMyImage> m_sample;    // the base picture reduced
    std::unique_ptr<CMyImage> m_corrected; // the sample as the controls correct it
    uint64_t m_sampled = 0;                // the serial of the base the sample is of
};
