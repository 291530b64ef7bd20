/*
 * Builds one-line messages about a subject and passes them to the log. The free functions write on
 * every call, while ReportOnce looks the text up in its own set first and writes only when it is
 * new. Its subject forms build the finished line and then take the plain text path, so two reports
 * count as the same when their whole lines match.
 */
#include "platform/core/Report.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace Report {

// Subject::Named("Mesh", "rock") with an empty field and the problem "has no vertices" gives "Mesh
// 'rock': has no vertices".
std::string Line(const Subject& who, std::string_view field, std::string_view problem) {
  std::string line(who.type);
  if (who.object) line.append(" on '").append(who.object->name).append("'");
  if (who.named) line.append(" '").append(who.name).append("'");
  line.append(": ");
  if (!field.empty()) line.append(field).append(" ");
  line.append(problem);
  return line;
}

std::string MissingLine(const Subject& who, std::string_view field, std::string_view consequence) {
  std::string problem = "is not set";
  if (!consequence.empty()) problem.append("; ").append(consequence);
  return Line(who, field, problem);
}

void Error(const Subject& who, std::string_view field, std::string_view problem) {
  Log::Error(Line(who, field, problem));
}

void Warning(const Subject& who, std::string_view field, std::string_view problem) {
  Log::Warning(Line(who, field, problem));
}

void Missing(const Subject& who, std::string_view field, std::string_view consequence) {
  Log::Error(MissingLine(who, field, consequence));
}

void Error(std::string_view text) { Log::Error(text); }

void Warning(std::string_view text) { Log::Warning(text); }

}  // namespace Report

bool ReportOnce::First(std::string_view topic) { return seen_.emplace(topic).second; }

bool ReportOnce::Error(const Subject& who, std::string_view field, std::string_view problem) {
  return Error(Report::Line(who, field, problem));
}

bool ReportOnce::Warning(const Subject& who, std::string_view field, std::string_view problem) {
  return Warning(Report::Line(who, field, problem));
}

bool ReportOnce::Missing(const Subject& who, std::string_view field, std::string_view consequence) {
  return Error(Report::MissingLine(who, field, consequence));
}

// Lines and topics share one set, so a text already written as a warning is not written again as
// an error.
bool ReportOnce::Error(std::string_view text) {
  if (!First(text)) return false;
  Log::Error(text);
  return true;
}

bool ReportOnce::Warning(std::string_view text) {
  if (!First(text)) return false;
  Log::Warning(text);
  return true;
}
