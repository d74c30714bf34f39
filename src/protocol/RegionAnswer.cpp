/*
 * Maps one JSON boolean to the two-member answer and back. Reading checks for JSON, an object, the
 * key and a boolean in that order, each step relying on the one before.
 */
#include "protocol/RegionAnswer.h"

#include "protocol/JsonHelper.h"

namespace protocol {

Parsed<RegionAnswer> ReadRegionAnswer(std::string_view reply) {
  // The false turns parse exceptions off; unreadable text comes back as a discarded value instead.
  const Json json = Json::parse(reply, nullptr, false);
  if (json.is_discarded())
    return Parsed<RegionAnswer>::Failure("region service reply unreadable: not JSON: \"" +
                                         std::string(reply.substr(0, 80)) + "\"");
  if (!json.is_object())
    return Parsed<RegionAnswer>::Failure("region service reply unreadable: not a JSON object");
  const auto value = json.find(kRegionAnswerKey);
  if (value == json.end())
    return Parsed<RegionAnswer>::Failure("region service reply unreadable: no \"" +
                                         std::string(kRegionAnswerKey) + "\"");
  // Must precede get<bool>, which throws for another type. A 1 or a quoted "true" is refused, with
  // the value shown in the message.
  if (!value->is_boolean())
    return Parsed<RegionAnswer>::Failure("region service reply unreadable: \"" +
                                         std::string(kRegionAnswerKey) + "\" is " + Dump(*value) +
                                         ", not true or false");
  return value->get<bool>() ? RegionAnswer::InEeaOrUnknown : RegionAnswer::NotInEea;
}

std::string WriteRegionAnswer(RegionAnswer answer) {
  Json object = Json::object();
  object[std::string(kRegionAnswerKey)] = answer == RegionAnswer::InEeaOrUnknown;
  return Dump(object);
}

}  // namespace protocol
