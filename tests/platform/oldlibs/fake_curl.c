/* Stands in for a libcurl older than the build needs: it tells its version and nothing more. */
#include <curl/curl.h>

curl_version_info_data* curl_version_info(CURLversion age) {
    static curl_version_info_data data;
    (void)age;
    data.age = CURLVERSION_FIRST;
    data.version = "7.70.0";
    data.version_num = 0x074600;
    return &data;
}
