/*
 * Builds curl limits for tests; connect and accept take milliseconds, the others seconds.
 */
#include "tests/support/test_ftp_client.h"

namespace ftp {

CurlOptions ShortLimits()
{
    CurlOptions o;
    o.connectTimeoutMs = 2000;
    o.responseTimeoutSeconds = 5;
    o.acceptTimeoutMs = 5000;
    o.stallSeconds = 10;
    return o;
}

} // namespace ftp
