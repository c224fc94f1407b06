#pragma once
// The Video page's side pane: the capture format and a slider per picture control
// of the open camera, with the automatic white balance and Reset. It mirrors the
// engine and is rebuilt whenever the camera, its format or the session changes;
// without a camera shown it holds its title alone.
#include "widgets/Pane.h"

#include <vector>

class MediaPlayer;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSlider;

class CameraPane : public Pane {
    Q_OBJECT
public:
    // The engine outlives the pane.
    explicit CameraPane(MediaPlayer& player, QWidget* parent = nullptr);

    void Rebuild();
    // While a time-lapse runs, what would change its pictures' colour, brightness or size
    // is locked: the controls the series holds (white balance, gain), Reset, and the format.
    void SetTimeLapseRunning(bool running);
    // The controls of the property at `position` from the camera's value and mode.
    void UpdatePropertyControls(int position);

    QComboBox* FormatList() const { return m_formats; }
    QSlider* Slider(int position) const;
    // Null for every property but the white balance.
    QCheckBox* AutoBox(int position) const;
    QPushButton* ResetButton() const { return m_reset; }

    // "5 Mpx (2592 x 1944 px) • 15 images/s".
    static QString FormatText(quint32 width, quint32 height, double fps);

private:
    struct PropertyControls {
        QCheckBox* automatic = nullptr;
        QLabel* label = nullptr;
        QSlider* slider = nullptr;
    };

    void OnFormatChosen(int item);
    void OnAutoClicked(int position);
    void Reset();
    // Keeps the camera's current value and mode of a property for its next opening.
    void Remember(int position);

    MediaPlayer& m_player;
    QLabel* m_title = nullptr;
    // Everything below the title, remade by Rebuild.
    QWidget* m_content = nullptr;
    QComboBox* m_formats = nullptr;
    std::vector<PropertyControls> m_properties;
    QPushButton* m_reset = nullptr;
    bool m_timeLapseRunning = false;
};
