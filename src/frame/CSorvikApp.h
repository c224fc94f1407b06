#pragma once
#include "frame/QtPrompts.h"

#include <QApplication>
#include <QFuture>
#include <QIcon>
#include <QTranslator>
#include <array>
#include <atomic>
#include <memory>

class CMainFrame;

// The application object: sets up the shared resources, loads the settings,
// picks the interface language, shows the main window, and on exit writes the
// settings back.
class CSorvikApp : public QApplication {
    Q_OBJECT
public:
    CSorvikApp(int& argc, char** argv);
    ~CSorvikApp() override;

    // Start-up; the event loop runs after it. A file given opens once the window shows,
    // as File > Open would open it.
    bool InitInstance(const QString& file = {}, bool syntheticCamera = false);
    // Shutdown after the event loop; returns the exit code to end the process with.
    int ExitInstance(int exitCode);

    CMainFrame* MainFrame() const { return m_pMainFrame.get(); }

    // The dots of the five counter groups, by group.
    std::array<QIcon, 5> m_counterIcons;

private:
    void LoadSharedResources();
    void InstallQtTranslations();
    void SetProgramIcon();
    void StartMediaEngine(bool syntheticCamera);

    std::unique_ptr<CMainFrame> m_pMainFrame;
    QtPrompts m_prompts;
    QTranslator m_qtTranslator;
    QFuture<void> m_repair;
    std::atomic<bool> m_stopRepair{false};
};
