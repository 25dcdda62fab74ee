// The export folder's policy: the window writes each exported document as a
// template that the word processor opens as a new, untitled document. The
// template must outlive the export (the word processor reads it after the
// window hands it over) but holds patient data, so it is removed as soon as
// it has served: by the run that wrote it when it ends, once the template is
// a minute old (the word processor has read it by then); by any later export
// once it is an hour old; and, for a run killed or ended within a minute of
// an export, by the next start.
//
// Each run's templates carry its run token, "normvals-rTOKEN-STAMP-N.dotx";
// while the run lives it holds an exclusive advisory lock (flock) on
// "runs/TOKEN.lock" below the templates' folder, taken before it writes a
// template. A template whose token's lock file is missing or not held belongs
// to a run that has ended, whatever process has its PID now.
//
// Paths are bytes as the file system takes them. POSIX only.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace normvals {

inline constexpr std::string_view TemplatePrefix = "normvals-";
inline constexpr std::string_view TemplateSuffix = ".dotx";
// Templates older than this are removed by any export.
inline constexpr std::chrono::seconds StaleTemplateAge = std::chrono::hours(1);
// A template this old has been read by the word processor it was handed to.
inline constexpr std::chrono::seconds ServedTemplateAge = std::chrono::minutes(1);

// Why a folder cannot hold the templates.
enum class TFolderProblem { None, CannotCreate, NotOwnFolder, CannotMakePrivate };

// Creates Dir when needed; it must be a real folder (no link) of this user,
// and is made private (0700): the temporary folder is shared.
TFolderProblem PrepareExportFolder(const std::string& Dir);

// Whether Path is a real folder (no link) of this user.
bool IsOwnFolder(const std::string& Path);

// Removes the templates in Dir, and temporaries of writes that never
// finished, last modified more than MaxAge ago.
void RemoveOldTemplates(const std::string& Dir, std::chrono::seconds MaxAge = StaleTemplateAge);

// This run's token, its lock in Dir/runs taken first (and taken again when
// the lock file was removed); empty when no lock can be taken there.
std::string HeldRunToken(const std::string& Dir);

// The token of a template's file name, empty for any other name.
std::string TokenOfTemplate(std::string_view Name);

// A path in Dir for a new template of the run with Token, stamped Stamp
// ("20260117-143000"); empty when none of 100 names is free.
std::string NewTemplatePath(const std::string& Dir, const std::string& Token,
                            const std::string& Stamp);

// Removes the templates in Dir of runs that have ended, whatever their age,
// and the lock files of those runs; never those of a run that still holds its
// lock, nor anything in a folder that is not this user's own. Returns how
// many templates were removed.
int RemoveTemplatesOfEndedRuns(const std::string& Dir);

// The templates this run wrote: noted when written, removed by
// RemoveWrittenTemplates once they are at least MinAge old (last modified);
// returns how many it removed. One that is gone already is forgotten.
void NoteWrittenTemplate(const std::string& Path);
int RemoveWrittenTemplates(std::chrono::seconds MinAge = ServedTemplateAge);
// How many written templates are still noted.
int WrittenTemplateCount();

// The end of a run that a stop signal ended (TStopSignals): waits, without
// taking input, until every written template is MinAge old, then removes
// them; returns how many. While it waits they are listed as temporaries, so
// that a second stop signal removes them at once and ends the program.
int RemoveWrittenTemplatesWhenServed(std::chrono::seconds MinAge = ServedTemplateAge);

} // namespace normvals
