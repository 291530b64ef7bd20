#pragma once
// The error and warning lines of the engine and the game, in one form:
//
//   <Type> on '<object>': <field> <problem>
//
//   Report::Error({"Rigidbody", sceneObject}, "mass", "must be above 0, not -1")
//     -> Rigidbody on 'crate': mass must be above 0, not -1
//   Report::Missing({"ChemicalBarrelTrigger", sceneObject}, "detector", "it counts nothing")
//     -> ChemicalBarrelTrigger on 'container': detector is not set; it counts nothing
//
// A thing that is no scene object is named as "<Type> '<name>'". Without an
// object the line starts "<Type>: " (a function or a setting,
// "Tweens::Update"); without a field it is the problem alone. A line whose
// exact text is fixed elsewhere (a quoted log line) is written as it stands
// with Report::Error(text). Lines go through Log::Error / Log::Warning, so
// tests capture them with a LogCapture.
//
// ReportOnce writes each distinct line (or each topic) once: for a fault a
// component meets every frame.
#include <set>
#include <string>
#include <string_view>

class SceneObject;

// Who a line is about: a type (or a function, a setting) and, where there is
// one, the object it sits on ("Type on 'object'") or, for a thing that is no
// scene object (a mesh, a shader), its own name ("Type 'name'").
struct Subject {
  Subject(std::string_view type, const SceneObject* object = nullptr) : type(type), object(object) {}
  static Subject Named(std::string_view type, std::string_view name) {
    Subject who(type);
    who.name = name;
    who.named = true;
    return who;
  }
  std::string_view type;
  const SceneObject* object = nullptr;
  std::string_view name;
  bool named = false;
};

namespace Report {
// "Type on 'object': field problem" (see above).
std::string Line(const Subject& who, std::string_view field, std::string_view problem);
// "Type on 'object': field is not set; consequence" (no "; " without a consequence).
std::string MissingLine(const Subject& who, std::string_view field, std::string_view consequence = {});

void Error(const Subject& who, std::string_view field, std::string_view problem);
void Warning(const Subject& who, std::string_view field, std::string_view problem);
// A required collaborator that is not there.
void Missing(const Subject& who, std::string_view field, std::string_view consequence = {});
// A line written as it stands.
void Error(std::string_view text);
void Warning(std::string_view text);
}  // namespace Report

class ReportOnce {
 public:
  // True the first time a topic is asked about (until Forget).
  bool First(std::string_view topic);
  // Whether the topic (or line) has been reported, without reporting it.
  // Looked up as it is (no string made): a check each frame allocates nothing.
  bool Reported(std::string_view topic) const { return seen_.find(topic) != seen_.end(); }
  // Each writes its line the first time that very line comes; true when written.
  bool Error(const Subject& who, std::string_view field, std::string_view problem);
  bool Warning(const Subject& who, std::string_view field, std::string_view problem);
  bool Missing(const Subject& who, std::string_view field, std::string_view consequence = {});
  bool Error(std::string_view text);
  bool Warning(std::string_view text);
  // Everything may be reported again (the fault went away).
  void Forget() { seen_.clear(); }
  void Forget(std::string_view topic) {
    if (auto it = seen_.find(topic); it != seen_.end()) seen_.erase(it);
  }

 private:
  std::set<std::string, std::less<>> seen_;
};
