/*
 * Builds the one-line JSON text of progression and design events and hands out the analytics SDK
 * in use. Each line can be built through the JSON library or by direct appending, and the two
 * forms must stay identical in keys, order and spacing. The appending form falls back to the
 * library for names that are not plain.
 */
#include "platform/services/AnalyticsSdk.h"

#include <nlohmann/json.hpp>

#include "platform/services/LocalAnalyticsSdk.h"
#include "platform/services/ServicesModule.h"
#include "platform/storage/DataDirectory.h"

namespace {
std::string Dump(const nlohmann::ordered_json& j) {
  // An indent of -1 keeps the object on one line, and invalid UTF-8 is replaced instead of
  // throwing.
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// Whether text stands in a JSON string as it is: printable ASCII without a
// quote or a backslash.
bool Plain(const std::string& text) {
  for (unsigned char c : text)
    if (c < 0x20 || c > 0x7e || c == '"' || c == '\\') return false;
  return true;
}
}  // namespace

const char* ProgressionStatusName(ProgressionStatus status) {
  switch (status) {
    case ProgressionStatus::Start: return "start";
    case ProgressionStatus::Complete: return "complete";
    case ProgressionStatus::Fail: return "fail";
  }
  // Reached only by a value cast from outside the enum.
  return "unknown";
}

std::string ProgressionEventLine(ProgressionStatus status, const std::string& progression) {
  // ordered_json keeps the keys in the order written.
  nlohmann::ordered_json j;
  j["event"] = "progression";
  j["status"] = ProgressionStatusName(status);
  j["progression"] = progression;
  return Dump(j);
}

void AppendProgressionEventLine(std::string& out, ProgressionStatus status, const std::string& progression) {
  if (!Plain(progression)) {
    out += ProgressionEventLine(status, progression);  // escaped the one way
    return;
  }
  out += "{\"event\":\"progression\",\"status\":\"";
  out += ProgressionStatusName(status);
  out += "\",\"progression\":\"";
  out += progression;
  out += "\"}";
}

void AppendDesignEventLine(std::string& out, const std::string& eventId) {
  // Unescaped, a quote in the id would end the JSON string early.
  if (!Plain(eventId)) {
    out += DesignEventLine(eventId);
    return;
  }
  out += "{\"event\":\"design\",\"id\":\"";
  out += eventId;
  out += "\"}";
}

std::string DesignEventLine(const std::string& eventId) {
  nlohmann::ordered_json j;
  j["event"] = "design";
  j["id"] = eventId;
  return Dump(j);
}

IAnalyticsSdk& AnalyticsSdk::Get() {
  ServicesModule::Ensure();
  auto& sdk = Slot();
  // Only an empty slot gets the local SDK, so an installed one stays in use.
  if (!sdk) sdk = std::make_unique<LocalAnalyticsSdk>(DataDirectory::Get());
  return *sdk;
}

void AnalyticsSdk::Adopt(IAnalyticsSdk&) { ServicesModule::Ensure(); }
