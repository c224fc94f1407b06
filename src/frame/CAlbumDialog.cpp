#include "frame/CAlbumDialog.h"

#include "app/CAlbum.h"
#include "app/SharedResources.h"
#include "app/Strings.h"
#include "prompts/Prompts.h"
#include "widgets/DialogUnits.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Qt's own order goes from unchecked to partially checked first; here the first click on an
// unchecked box checks it.
void ThreeStateCheckBox::nextCheckState()
{
    switch (checkState()) {
    case Qt::Unchecked: setCheckState(Qt::Checked); break;
    case Qt::Checked: setCheckState(Qt::PartiallyChecked); break;
    default: setCheckState(Qt::Unchecked); break;
    }
}

CAlbumDialog::CAlbumDialog(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(UiString(Str::OptionsTitle));
    // The font has to be set before the DialogUnits are made, since they are built from font() and
    // place every control below.
    setFont(g_messageFont);
    const DialogUnits units(font());

    auto* locationLabel = new QLabel(UiString(Str::LibraryLocationLabel), this);
    locationLabel->setGeometry(units.ToPixels(6, 6, 240, 12));
    m_path = new QLineEdit(this);
    m_path->setReadOnly(true);
    m_path->setGeometry(units.ToPixels(6, 18, 186, 14));
    locationLabel->setBuddy(m_path);
    auto* browse = new QPushButton(UiString(Str::Browse), this);
    // Push buttons in a dialog are auto-default unless told otherwise; turning this off here
    // leaves Enter to OK.
    browse->setAutoDefault(false);
    browse->setGeometry(units.ToPixels(198, 18, 50, 14));
    m_messages = new ThreeStateCheckBox(UiString(Str::ShowConfirmationsAndWarnings), this);
    m_messages->setTristate(true);
    m_messages->setGeometry(units.ToPixels(6, 42, 240, 12));
    auto* languageLabel = new QLabel(UiString(Str::LanguageLabel), this);
    languageLabel->setGeometry(units.ToPixels(6, 66, 240, 12));
    m_language = new QComboBox(this);
    m_language->insertItem(0, UiString(Str::French));
    m_language->insertItem(1, UiString(Str::English));
    m_language->setGeometry(units.ToPixels(6, 78, 72, 14));
    languageLabel->setBuddy(m_language);
    auto* defaults = new QPushButton(UiString(Str::RestoreDefaults), this);
    defaults->setAutoDefault(false);
    defaults->setGeometry(units.ToPixels(6, 120, 72, 14));
    auto* ok = new QPushButton(UiString(Str::Ok), this);
    ok->setDefault(true);
    ok->setGeometry(units.ToPixels(144, 120, 50, 14));
    auto* cancel = new QPushButton(UiString(Str::Cancel), this);
    cancel->setAutoDefault(false);
    cancel->setGeometry(units.ToPixels(198, 120, 50, 14));
    setFixedSize(units.X(254), units.Y(140));

    connect(browse, &QPushButton::clicked, this, &CAlbumDialog::OnBrowse);
    connect(defaults, &QPushButton::clicked, this, &CAlbumDialog::OnDefault);
    connect(ok, &QPushButton::clicked, this, &CAlbumDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &CAlbumDialog::reject);

    m_workingPath = g_album->libraryPath;
    // Counts how many of the three messages are on: 3 checks the box, 0 clears it, and 1 or 2 show
    // it as partially checked.
    const int switchesOn = (g_album->showCaptureConfirmation != 0) + (g_album->showSaveAsImageWarning != 0)
        + (g_album->showExitFullscreenInformation != 0);
    m_messages->setCheckState(switchesOn == 3 ? Qt::Checked : switchesOn == 0 ? Qt::Unchecked : Qt::PartiallyChecked);
    // A stored language other than 0 or 1 selects no entry.
    m_language->setCurrentIndex(g_album->language == 0 || g_album->language == 1 ? g_album->language : -1);
    ShowPath(m_workingPath);
}

void CAlbumDialog::OnBrowse()
{
    FileDialog picker;
    picker.mode = FileDialog::Mode::Folder;
    picker.title = UiString(Str::LibraryFolderPrompt);
    picker.directory = m_workingPath;
    const FileDialogAnswer answer = CurrentPrompts().ShowFileDialog(picker);
    // A cancelled picker or an empty path keeps the folder chosen before.
    if (answer.accepted && !answer.path.isEmpty()) {
        m_workingPath = answer.path;
        ShowPath(m_workingPath);
    }
}

// Resets the folder and the messages on screen only; the language stays as selected, and nothing
// is stored until OK.
void CAlbumDialog::OnDefault()
{
    m_workingPath = g_album->defaultLibraryPath;
    m_messages->setCheckState(Qt::Checked);
    ShowPath(m_workingPath);
}

void CAlbumDialog::accept()
{
    g_album->libraryPath = m_workingPath;
    g_album->modified = 1;
    // A partially checked box means "leave as they are", so three differing switches survive an
    // OK. Otherwise all three take the same value.
    if (m_messages->checkState() != Qt::PartiallyChecked) {
        const int32_t on = m_messages->checkState() == Qt::Checked ? 1 : 0;
        for (int32_t* setting : {&g_album->showCaptureConfirmation, &g_album->showSaveAsImageWarning,
                                 &g_album->showExitFullscreenInformation})
            if (*setting != on) {
                *setting = on;
                g_album->modified = 1;
            }
    }
    if (m_language->currentIndex() != g_album->language) {
        g_album->language = m_language->currentIndex();
        g_album->modified = 1;
    }
    QDialog::accept();
}

void CAlbumDialog::ShowPath(const QString& path)
{
    m_path->setText(path);
}
