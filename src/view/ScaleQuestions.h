#pragma once
#include "document/CDoc.h"

#include <QSize>
#include <QString>
#include <cstddef>
#include <memory>
#include <optional>

class CScale;
class RecentScales;

// What the scale commands ask the user before they change a document's scale or the
// recent scales; the change itself is the model's, made only once the answer allows it.

// Before a new scale goes into the document: true at once when it has none, otherwise
// true only when the user chooses to replace it.
bool AskReplaceDocumentScale(const CDoc& doc);

// Offers a document's scale to the process's recent scales: a new objective is added,
// an equal one changes nothing, a different one of the same objective replaces the
// stored one if the user agrees.
void OfferToRecent(const CScale& scale);

// A copy of a recent scale for a document whose picture has that size (none without a
// picture), carried over to the picture's size. Null, after telling the user why, when
// the proportions differ.
std::unique_ptr<CScale> RecentScaleForPicture(const CScale& stored, std::optional<QSize> picture);

// Import...: a scales file chosen with the open picker replaces the list. A file that
// cannot be read is reported and the list stays as it was. True when imported. The
// pickers may start in the folder of the open document's file, documentPath.
bool ImportRecentScales(RecentScales& recent, const QString& documentPath);
// Export...: the list written to a file chosen with the save picker (proposed name
// "Échelles" / "Scales", ".xml" added when none is typed). True when written.
bool ExportRecentScales(const RecentScales& recent, const QString& documentPath);

// Deletes the scale at index once the user confirms; true when deleted.
bool DeleteRecentScale(RecentScales& recent, size_t index);

// Stores the values of an edited copy of the scale at selected (see PutEditedScale),
// after asking when they would replace another stored scale. The index of the scale
// that took the values, or -1 when the user cancelled.
int StoreEditedScale(RecentScales& recent, size_t selected, const CScale& edited);
