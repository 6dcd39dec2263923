// The router's dictionary routes, kept beside Router.cpp so the dictionary
// (server/dictionary/) stays one include and one branch away from it.

#include "server/Router.h"

namespace verbora::server {

// Look-ups answered from memory stay on the I/O thread; a first look-up
// or a sound may run the speech program, so they go to a worker.
void Router::routeDictionary(std::string rest, Done done) {
  auto lookUpReply = [](std::shared_ptr<const dictionary::Answer> answer) {
    Reply reply;
    reply.route = Route::dictionary;
    reply.status = answer->status;
    reply.sharedBody = std::shared_ptr<const std::string>(answer, &answer->body);
    return reply;
  };
  if (rest.rfind("audio/", 0) == 0) {
    dictionary::DictionaryService& service = *m_dictionary;
    runOnWorker(
        Route::dictionaryAudio,
        [&service, name = rest.substr(6)] {
          dictionary::AudioAnswer answer = service.audio(name);
          Reply reply;
          reply.status = answer.status;
          reply.contentType = answer.contentType;
          reply.sharedBody = answer.body;
          if (answer.status == 200)
            reply.headers.emplace_back("Cache-Control", "public, max-age=86400");
          return reply;
        },
        std::move(done));
    return;
  }
  if (auto answer = m_dictionary->quickAnswer(rest)) {
    done(lookUpReply(std::move(answer)));
    return;
  }
  dictionary::DictionaryService& service = *m_dictionary;
  runOnWorker(
      Route::dictionary,
      [&service, lookUpReply, rest] { return lookUpReply(service.lookUp(rest)); }, std::move(done));
}

}  // namespace verbora::server
