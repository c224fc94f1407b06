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

// Offering a document's scale to the recent scales: a new objective is added and an
// equal scale changes nothing, without a question; a different one of the same
// objective replaces the stored one only if the user agrees. The stored scale the offer
// would replace, or null when it needs no answer.
const CScale* ScaleReplacedByOffer(const RecentScales& recent, const CScale& scale);
// Makes the offer: a copy for a new objective, the values into the stored scale of the
// same objective otherwise (nothing changes when they are equal).
void PutOfferedScale(RecentScales& recent, const CScale& scale);

// A copy of a recent scale for a document whose picture has that size (none without a
// picture): carried over to the picture's size when the scale was calibrated on another of
// the same proportions. Null when the proportions differ; ScaleMisfitReason says why.
std::unique_ptr<CScale> FitRecentScale(const CScale& stored, std::optional<QSize> picture);
// Why a recent scale that FitRecentScale refused does not fit a picture of that size, in
// the interface language: the content of the refusal's message.
QString ScaleMisfitReason(const CScale& stored, QSize picture);
