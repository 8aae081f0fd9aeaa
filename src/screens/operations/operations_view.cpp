/*
 * Builds the operations heading object, adding the notice key only when the notice is non-empty.
 */
#include "screens/operations/operations_view.h"

namespace plumora::screens {

domain::Json presentOperationsHeading(const std::string& notice) {
  domain::Json heading = domain::Json::object();
  if (!notice.empty()) heading["notice"] = notice;
  return heading;
}

}  // namespace plumora::screens
