#pragma once
#include "document/EffectParams.h"
#include "frame/Pane.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;

// The image-correction pane beside the image view: brightness, contrast and sharpness
// sliders, grey and sketch check boxes, Reset. Letting go of a slider (the end of a drag or
// of a keyboard move) or clicking a check box makes a new version of the document's image;
// the controls follow whatever version the document shows.
class ImagePane : public Pane {
    Q_OBJECT
public:
    explicit ImagePane(QWidget* parent = nullptr);

    // Records a version from the controls' settings.
    void Apply();
    // The controls from the document's current version; nothing without an image.
    void Sync();

    CorrectionControls Controls() const;
    QSlider* BrightnessSlider() const { return m_sliders[0]; }
    QSlider* ContrastSlider() const { return m_sliders[1]; }
    QSlider* SharpnessSlider() const { return m_sliders[2]; }
    QCheckBox* GreyBox() const { return m_grey; }
    QCheckBox* SketchBox() const { return m_sketch; }
    QPushButton* ResetButton() const { return m_reset; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // After a slider move ended: a version when the sliders differ from the one shown.
    void SliderMoveEnded();
    void LayOut();

    QLabel* m_header = nullptr;
    QLabel* m_labels[3] = {};
    QSlider* m_sliders[3] = {};
    QCheckBox* m_grey = nullptr;
    QCheckBox* m_sketch = nullptr;
    QPushButton* m_reset = nullptr;
};
