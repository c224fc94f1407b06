#pragma once
#include <QStatusBar>
#include <array>

class QLabel;

// The main window's status bar in three parts: the messages, then the pointer's
// read-out up to 200 pixels before the right edge (nothing when the window is
// narrower), the second part (the zoom) to the edge. The read-out is part kReadoutPart.
class CStatusBarCtrl : public QStatusBar {
    Q_OBJECT
public:
    static constexpr int kSecondPartWidth = 200;
    static constexpr int kReadoutWidth = 360;
    static constexpr int kReadoutPart = 2;

    explicit CStatusBarCtrl(QWidget* parent = nullptr);

    void SetText(int part, const QString& text);
    QString Text(int part) const;
    // Where the second part begins, in the bar's coordinates.
    int SecondPartLeft() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void PlaceParts();

    std::array<QLabel*, 3> m_parts{};
};
