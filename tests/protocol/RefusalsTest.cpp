// The refusal words as each exchange reads them, and the test that keeps every one of them out of
// a successful reply.
#include <gtest/gtest.h>

#include "protocol/Refusals.h"

namespace {

using protocol::MediationRefusal;

TEST(ProtocolRefusalsTest, TheMediationExchangeReadsItsWordsInExactCase) {
  struct Case {
    const char* reply;
    MediationRefusal judged;
  };
  for (Case c :
       {Case{"Invalid request", MediationRefusal::Refused},
        Case{"Sorry, the request Failed on the server", MediationRefusal::Refused},
        Case{"No Data", MediationRefusal::NoData}, Case{"invalid request", MediationRefusal::None},
        Case{"no data", MediationRefusal::None},
        Case{"No Data, Invalid", MediationRefusal::Refused}}) {
    SCOPED_TRACE(c.reply);
    EXPECT_EQ(protocol::JudgeMediationReply(c.reply), c.judged);
  }
}

TEST(ProtocolRefusalsTest, EveryWordSomeExchangeRefusesIsFoundInAnyCase) {
  struct Case {
    const char* text;
    bool includeFailed;
    std::optional<std::string_view> word;
  };
  for (Case c : {Case{"Race the gulls", true, std::nullopt}, Case{"LevelFailed", true, "failed"},
                 Case{"LevelFailed", false, std::nullopt}, Case{"So SORRY", false, "sorry"},
                 Case{"NO DATA here", true, "no data"},
                 Case{"no promo message synced", true, "no promo message synced"},
                 Case{"a MisMatch", true, "mismatch"}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(protocol::FindRefusalWord(c.text, c.includeFailed), c.word);
  }
  // The other exchanges do not refuse on the mediation and house-ad words.
  EXPECT_FALSE(protocol::IsRefusal("No Data"));
  EXPECT_TRUE(protocol::SaysNoPromoMessage("x No Promo Message Synced y"));
  EXPECT_FALSE(protocol::SaysNoPromoMessage("no promo message synced"));
}

}  // namespace
