#include "ModelCore/ModelRequest.hpp"

#include "ModelCore/ModelFailure.hpp"

namespace quorvel {
namespace {

Json schemaObject(const std::string& schema)
{
    try {
        auto value = parseJson(schema);
        if (value.is_object())
            return value;
    } catch (const JsonError&) {
    }
    throw ModelFailure::rejected(LocalizedText::key("modelFailureSchemaNotObject"));
}

std::string capitalized(std::string_view text)
{
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

ModelRequest::Body responsesBody(const ModelRequest& request, const std::vector<std::string>& imageTexts, Json schema)
{
    Json content = Json::array();
    for (const auto& image : imageTexts)
        content.push_back({ { "type", "input_image" }, { "image_url", "data:image/jpeg;base64," + image } });
    content.push_back({ { "type", "input_text" }, { "text", request.prompt } });
    Json body {
        { "model", request.model },
        { "store", false },
        { "input", Json::array({ { { "role", "user" }, { "content", std::move(content) } } }) },
        { "text",
            { { "format",
                { { "type", "json_schema" }, { "name", "output" }, { "strict", true },
                    { "schema", std::move(schema) } } } } },
    };
    if (request.effort)
        body["reasoning"] = { { "effort", rawValue(*request.effort) } };
    return { "responses", std::move(body) };
}

ModelRequest::Body messagesBody(const ModelRequest& request, const std::vector<std::string>& imageTexts, Json schema)
{
    Json content = Json::array();
    for (const auto& image : imageTexts) {
        content.push_back({ { "type", "image" },
            { "source", { { "type", "base64" }, { "media_type", "image/jpeg" }, { "data", image } } } });
    }
    content.push_back({ { "type", "text" }, { "text", request.prompt } });
    Json outputConfig { { "format", { { "type", "json_schema" }, { "schema", std::move(schema) } } } };
    if (request.effort)
        outputConfig["effort"] = rawValue(*request.effort);
    return { "messages",
        {
            { "model", request.model },
            { "max_tokens", 16000 },
            { "messages", Json::array({ { { "role", "user" }, { "content", std::move(content) } } }) },
            { "output_config", std::move(outputConfig) },
        } };
}

ModelRequest::Body generateContentBody(
    const ModelRequest& request, const std::vector<std::string>& imageTexts, Json schema)
{
    Json parts = Json::array();
    for (const auto& image : imageTexts)
        parts.push_back({ { "inline_data", { { "mime_type", "image/jpeg" }, { "data", image } } } });
    parts.push_back({ { "text", request.prompt } });
    Json generationConfig { { "responseMimeType", "application/json" }, { "responseJsonSchema", std::move(schema) } };
    if (request.effort)
        generationConfig["thinkingConfig"] = { { "thinkingLevel", capitalized(rawValue(*request.effort)) } };
    return { request.model + ":generateContent",
        {
            { "contents", Json::array({ { { "role", "user" }, { "parts", std::move(parts) } } }) },
            { "generationConfig", std::move(generationConfig) },
        } };
}

ModelRequest::Body chatCompletionsBody(
    const ModelRequest& request, const std::vector<std::string>& imageTexts, Json schema, bool openRouter)
{
    Json content;
    if (imageTexts.empty()) {
        content = request.prompt;
    } else {
        content = Json::array();
        for (const auto& image : imageTexts)
            content.push_back(
                { { "type", "image_url" }, { "image_url", { { "url", "data:image/jpeg;base64," + image } } } });
        content.push_back({ { "type", "text" }, { "text", request.prompt } });
    }
    Json body {
        { "model", request.model },
        { "messages", Json::array({ { { "role", "user" }, { "content", std::move(content) } } }) },
        { "response_format",
            { { "type", "json_schema" },
                { "json_schema", { { "name", "output" }, { "strict", true }, { "schema", std::move(schema) } } } } },
    };
    if (openRouter) {
        body["provider"] = { { "require_parameters", true } };
        body["plugins"] = Json::array({ { { "id", "web" }, { "enabled", false } } });
    }
    return { "chat/completions", std::move(body) };
}

} // namespace

ModelRequest ModelRequest::make(std::string model, const std::optional<std::string>& instructions,
    const std::string& prompt, std::string schema, std::vector<Bytes> images, std::optional<Effort> effort)
{
    return ModelRequest { std::move(model), instructions ? *instructions + "\n\n" + prompt : prompt, std::move(schema),
        std::move(images), effort };
}

ModelRequest::Body ModelRequest::body(ModelKind kind) const
{
    auto schemaJson = schemaObject(schema);
    std::vector<std::string> imageTexts;
    imageTexts.reserve(images.size());
    for (const auto& image : images)
        imageTexts.push_back(base64Encode(image));

    switch (kind) {
    case ModelKind::codex:
        throw ModelFailure(ModelFailure::Code::malformedResponse);
    case ModelKind::openAI:
        return responsesBody(*this, imageTexts, std::move(schemaJson));
    case ModelKind::anthropic:
        return messagesBody(*this, imageTexts, std::move(schemaJson));
    case ModelKind::gemini:
        return generateContentBody(*this, imageTexts, std::move(schemaJson));
    case ModelKind::openRouter:
        return chatCompletionsBody(*this, imageTexts, std::move(schemaJson), true);
    case ModelKind::compatible:
        return chatCompletionsBody(*this, imageTexts, std::move(schemaJson), false);
    }
    throw ModelFailure(ModelFailure::Code::malformedResponse);
}

} // namespace quorvel
