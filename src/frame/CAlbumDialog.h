#pragma once
#include <QCheckBox>
#include <QDialog>

class QComboBox;
class QLineEdit;

// A check box that cycles unchecked, checked, indeterminate, as the options'
// message switch does when the three messages disagree.
class ThreeStateCheckBox : public QCheckBox {
    Q_OBJECT
public:
    using QCheckBox::QCheckBox;

protected:
    void nextCheckState() override;
};

// Tools > Options: the library folder, the confirmation and warning messages
// together, and the interface language. OK writes into g_album->
class CAlbumDialog : public QDialog {
    Q_OBJECT
public:
    explicit CAlbumDialog(QWidget* parent = nullptr);

    QString WorkingPath() const { return m_workingPath; }
    QLineEdit* PathField() const { return m_path; }
    ThreeStateCheckBox* MessagesBox() const { return m_messages; }
    QComboBox* LanguageList() const { return m_language; }

public Q_SLOTS:
    void OnBrowse();
    void OnDefault();
    void accept() override;

private:
    void ShowPath(const QString& path);

    QString m_workingPath;
    QLineEdit* m_path;
    ThreeStateCheckBox* m_messages;
    QComboBox* m_language;
};
