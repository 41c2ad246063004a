/*
 * Tests reading and writing FidoNet addresses of the form zone:net/node with an optional .point,
 * and the outbound path each address maps to.
 */
#include "league/ftn_address.h"

#include <gtest/gtest.h>

namespace quill::league {
namespace {

TEST(FtnAddress, ReadsZoneNetNodeAndPointAndRefusesTheRest) {
  struct {
    const char* text;
    bool valid;
    FtnAddress address;
  } const cases[] = {
      {"1:100/1", true, {1, 100, 1, 0}},
      {"2:5020/1042.7", true, {2, 5020, 1042, 7}},
      {"1:0/0", true, {1, 0, 0, 0}},
      {"0:100/1", false, {}},  // no zone 0
      {"1:100", false, {}},    // no node
      {"1:100/1@fidonet", false, {}},
      {"1:100/1.", false, {}},
      {"1:100/99999", false, {}},
      {" 1:100/1", false, {}},
      {"1:-1/1", false, {}},
      {"", false, {}},
  };
  for (const auto& c : cases) {
    const auto address = ParseFtnAddress(c.text);
    EXPECT_EQ(address.has_value(), c.valid) << c.text;
    // Formatting a parsed address gives back exactly the text read, so each valid case
    // round-trips.
    if (address && c.valid) {
      EXPECT_EQ(*address, c.address) << c.text;
      EXPECT_EQ(FormatFtnAddress(*address), c.text);
    }
  }
}

TEST(FtnAddress, OutboundFollowsBinkleyTermLayout) {
  struct {
    FtnAddress address;
    const char* stem;
  } const cases[] = {
      {{1, 100, 1, 0}, "/ftn/out/00640001"},
      {{1, 4095, 65, 0}, "/ftn/out/0fff0041"},
      {{2, 5020, 1042, 0}, "/ftn/out.002/139c0412"},
      {{1, 100, 1, 3}, "/ftn/out/00640001.pnt/00000003"},
  };
  // Net and node become four hex digits each: 5020 is 139c and 1042 is 0412. A zone other than 1
  // adds .002 to the folder, and a point adds a .pnt folder named with the point in eight hex
  // digits.
  for (const auto& c : cases) EXPECT_EQ(OutboundStem("/ftn/out/", 1, c.address), c.stem);
}

}  // namespace
}  // namespace quill::league
