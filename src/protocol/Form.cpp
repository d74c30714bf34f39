/*
 * Numbers form field names from one, given positions counted from zero.
 */
#include "protocol/Form.h"

namespace protocol::field {

std::string NumberedProjectId(std::size_t position) {
  std::string name(kProjectId);
  name += std::to_string(position + 1);
  return name;
}

}  // namespace protocol::field
