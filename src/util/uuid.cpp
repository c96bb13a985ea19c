#include "util/uuid.hpp"

#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid_io.hpp>

namespace talvora::util {

std::string new_uuid() { return to_string(boost::uuids::random_generator()()); }

}  // namespace talvora::util
