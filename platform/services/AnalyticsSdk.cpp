/*
 * Formats analytics events as single-line JSON and creates the local SDK when Get finds none
 * installed. Both Get and Adopt first ensure the services module exists.
 */
#include "platform/services/AnalyticsSdk.h"

#include <nlohmann/json.hpp>

#include "platform/services/LocalAnalyticsSdk.h"
#include "platform/services/ServicesModule.h"
#include "platform/storage/DataDirectory.h"

namespace {
std::string Dump(const nlohmann::ordered_json& j) {
  // Indent -1 keeps the output on one line, and the replace handler substitutes invalid UTF-8
  // instead of throwing.
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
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

std::string DesignEventLine(const std::string& eventId) {
  nlohmann::ordered_json j;
  j["event"] = "design";
  j["id"] = eventId;
  return Dump(j);
}

IAnalyticsSdk& AnalyticsSdk::Get() {
  ServicesModule::Ensure();
  auto& sdk = Slot();
  if (!sdk) sdk = std::make_unique<LocalAnalyticsSdk>(DataDirectory::Get());
  // The reference lasts until the SDK is replaced or shut down, so call Get again rather than
  // storing it.
  return *sdk;
}

void AnalyticsSdk::Adopt(IAnalyticsSdk&) { ServicesModule::Ensure(); }
