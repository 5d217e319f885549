#pragma once
// The About window of both deliverables: product, version, legal notice,
// company, contacts, release date and, for the panel, the library in use.
#include <QDialog>
#include <QString>

class QLabel;

struct AboutInfo {
    QString productName;
    QString version;      // already formatted (VersionText)
    QString legalNotice;
    QString companyName;
    QString comments;     // the release date, shown against "Last Update:"
    QString libraryText;  // empty: no library line (the library's own window)
    QString settingsFile; // where the panel keeps its settings; empty: no line
};

// Texts of our own that both windows show.
inline const char* const kAboutCompanyName = "Kinvora Project";
inline const char* const kAboutLegalNotice = "Copyright (C) 2009 the Kinvora developers";
inline const char* const kAboutWebAddress = "http://www.kinvora.example";
inline const char* const kAboutSupportAddress = "support@kinvora.example";

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(const AboutInfo& info, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool placed_ = false;
};

namespace kinvora { class Kinvora; }

// What the library's About window shows, read from a front object.
AboutInfo LibraryAboutInfo(const kinvora::Kinvora& lib);
// Registers the library's About window (shown modally) as the library's About
// handler; `lib` must live as long as the registration.
void RegisterLibraryAbout(const kinvora::Kinvora& lib);
