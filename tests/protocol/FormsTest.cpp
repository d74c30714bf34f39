// Every request's form: the fields the backend reads, by their names, in the order they are sent.
#include <gtest/gtest.h>

#include "protocol/HouseAdExchanges.h"
#include "protocol/MediationExchange.h"
#include "protocol/ProjectExchanges.h"

namespace {

using protocol::FormFields;
using protocol::Platforms;

// Builds one request per exchange from fixed values, takes its Form() and compares the result with
// a hand-written field list. Numbers are expected as decimal text and the enum values as their
// names, so 1027 becomes "1027" and Platforms::UDP becomes "UDP".
TEST(ProtocolFormsTest, EachRequestSendsItsFieldsInOrder) {
  protocol::ProjectRecordRequest record{1027, "sig", "0.1.0", Platforms::UDP};
  protocol::PlacementsRequest placements{1027, "sig", Platforms::Amazon};
  // Unlike the project requests, this one takes the signature before the project id, and its form
  // is expected in that same order.
  protocol::MediationDataRequest mediation{"sig", 1027, Platforms::Apple};
  protocol::ProjectListRequest projects{1027, "sig", Platforms::Google, protocol::Brands::Quillby,
                                        protocol::ProjectCategory::RolePlaying};
  // The ids are deliberately not in ascending order: 42, 17, 9 must come out as ProjectId1,
  // ProjectId2, ProjectId3 in the order given, numbered from 1, with Count "3" last. The empty
  // list below sends no ProjectId field but still sends Count "0".
  protocol::MediaListRequest media{{42, 17, 9}, "sig", Platforms::Google};
  struct Case {
    const char* exchange;
    FormFields sent;
    FormFields expected;
  };
  const std::vector<Case> cases = {
      {"project record",
       record.Form(),
       {{"ProjectId", "1027"}, {"Signature", "sig"}, {"Version", "0.1.0"}, {"Platform", "UDP"}}},
      {"placements",
       placements.Form(),
       {{"ProjectId", "1027"}, {"Signature", "sig"}, {"Platform", "Amazon"}}},
      {"mediation data",
       mediation.Form(),
       {{"Signature", "sig"}, {"ProjectId", "1027"}, {"Platform", "Apple"}}},
      {"project list",
       projects.Form(),
       {{"ProjectId", "1027"},
        {"Signature", "sig"},
        {"Platform", "Google"},
        {"Brand", "Quillby"},
        {"Category", "RolePlaying"}}},
      {"media list",
       media.Form(),
       {{"ProjectId1", "42"},
        {"ProjectId2", "17"},
        {"ProjectId3", "9"},
        {"Signature", "sig"},
        {"Platform", "Google"},
        {"Count", "3"}}},
      {"empty media list",
       protocol::MediaListRequest{{}, "sig", Platforms::Google}.Form(),
       {{"Signature", "sig"}, {"Platform", "Google"}, {"Count", "0"}}},
  };
  for (const Case& c : cases) {
    // Names the exchange in a failure, since the loop carries on through the remaining cases after
    // a mismatch.
    SCOPED_TRACE(c.exchange);
    EXPECT_EQ(c.sent, c.expected);
  }
}

}  // namespace
