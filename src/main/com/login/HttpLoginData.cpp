/*
 * Keeps one login service in a static slot and turns each way of logging in into a JSON body and a
 * method name. The three login methods build their body, add `os` from the player record and go
 * through send(), which starts the request.
 */
#include "com/login/HttpLoginData.h"

#include "com/core/PlayerDataBase.h"
#include "com/login/HttpEnum.h"

namespace com::login {

using com::core::PlayerDataBase;

namespace {
std::shared_ptr<HttpLoginData>& slot() {
    static std::shared_ptr<HttpLoginData> instance;
    return instance;
}
} // namespace

std::shared_ptr<HttpLoginData> HttpLoginData::getInstance() {
    if (!slot()) slot() = std::make_shared<HttpLoginData>();
    return slot();
}

void HttpLoginData::clearInstance() {
    slot().reset();
}

bool HttpLoginData::hasInstance() {
    return slot() != nullptr;
}

void HttpLoginData::send(Callback cb, const Json& datas, const char* method) {
    // An empty callback leaves the one set earlier in place, so a caller may set it first and log
    // in without one.
    if (cb) callback = std::move(cb);
    startLoad(datas, method);
}

void HttpLoginData::guestLogin(const std::string& onlyID, Callback cb) {
    Json datas = Json::object();
    datas["onlyID"] = onlyID;
    datas["os"] = PlayerDataBase::instance().os;
    send(std::move(cb), datas, HttpEnum::GUESTLOGIN);
}

void HttpLoginData::faceBookLogin(const Json& profile, Callback cb) {
    // A profile that is not an object is dropped, and the request then carries `os` alone.
    Json datas = profile.is_object() ? profile : Json::object();
    datas.erase("os"); // os comes last, from the record
    datas["os"] = PlayerDataBase::instance().os;
    send(std::move(cb), datas, HttpEnum::FACEBOOKLOGIN);
}

void HttpLoginData::localLogin(const std::string& playerId, Callback cb) {
    Json datas = Json::object();
    datas["playerId"] = playerId;
    datas["os"] = PlayerDataBase::instance().os;
    send(std::move(cb), datas, HttpEnum::LOCALLOGIN);
}

} // namespace com::login
