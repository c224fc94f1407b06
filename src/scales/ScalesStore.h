#pragma once
#include <QSize>
#include <QString>
#include <memory>
#include <optional>

class CScale;
class RecentScales;

// The recent scales persist in an XML file of their own ("Scales.xml"), one
// line per scale, which can also be imported and exported.

// Replaces the recent scales (the process's unless told) by those of the file. False when the file cannot
// be read or is not a scales file; the list in memory then stays as it was.
// A malformed scale element is skipped.
bool LoadScales(const QString& path, RecentScales& recent);
bool LoadScales(const QString& path);

// Writes every recent scale to the file, replacing it only once the whole text
// is written. False when it cannot be written.
bool SaveScales(const QString& path, const RecentScales& recent);
bool SaveScales(const QString& path);

// The text SaveScales writes, in Windows-1252 with CR LF line ends; characters beyond the
// code page are written as XML character references.
QByteArray ScalesFileText(const RecentScales& recent);

// Offers a document's scale to the recent scales: a new objective is added, an
// equal one changes nothing, a different one of the same objective replaces
// the stored one if the user agrees.
void OfferToRecent(const CScale& scale);

// A copy of a recent scale for a document whose picture has that size (none without a
// picture): carried over to the picture's size when the scale was calibrated on another of
// the same proportions. Null, after telling the user why, when the proportions differ.
std::unique_ptr<CScale> RecentScaleForPicture(const CScale& stored, std::optional<QSize> picture);
