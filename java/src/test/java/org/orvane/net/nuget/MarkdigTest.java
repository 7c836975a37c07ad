package org.orvane.net.nuget;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;
import org.orvane.net.api.NetAssembly;
import org.orvane.net.api.NetObject;
import org.orvane.net.api.NetType;

/**
 * Markdig called as its documentation calls it: a static method with a
 * defaulted pipeline, the builder's extension methods in instance form, and
 * the parsed document as the list of blocks it is.
 */
class MarkdigTest {
    private static NetAssembly markdig;

    @BeforeAll
    static void load() {
        markdig = LibraryFolders.load("Markdig");
    }

    @AfterAll
    static void release() {
        markdig.close();
    }

    @Test
    void markdownBecomesHtmlWithAndWithoutThePipelineOfExtensions() {
        NetType markdown = markdig.type("Markdig.Markdown");
        // Markdown.ToHtml("This is a text with some *emphasis*"): the pipeline and the context default to null.
        assertEquals("<p>This is a text with some <em>emphasis</em></p>\n",
                markdown.call(String.class, "ToHtml", "This is a text with some *emphasis*"));
        String table = "| a | b |\n|---|---|\n| 1 | 2 |\n";
        assertTrue(!markdown.call(String.class, "ToHtml", table).contains("<table>"), "a table needs the extensions");
        // var pipeline = new MarkdownPipelineBuilder().UseAdvancedExtensions().Build();
        try (NetObject builder = markdig.newInstance("Markdig.MarkdownPipelineBuilder");
                NetObject advanced = builder.call("UseAdvancedExtensions");
                NetObject pipeline = advanced.call("Build")) {
            String html = markdown.call(String.class, "ToHtml", table, pipeline);
            assertTrue(html.startsWith("<table>") && html.contains("<td>2</td>"), html);
            assertEquals("bold\n", markdown.call(String.class, "ToPlainText", "**bold**", pipeline));
        }
    }

    @Test
    void aParsedDocumentIsAListOfBlocks() {
        // MarkdownDocument document = Markdown.Parse(text); foreach (var block in document) ...
        try (NetObject document = markdig.type("Markdig.Markdown").call("Parse", "# Title\n\nSome text\n\n- one\n- two\n")) {
            assertEquals(3, document.get(int.class, "Count"));
            assertEquals(java.util.List.of("Markdig.Syntax.HeadingBlock", "Markdig.Syntax.ParagraphBlock",
                    "Markdig.Syntax.ListBlock"), document.toList(NetObject.class).stream().map(b -> {
                        try (b) {
                            return b.typeName();
                        }
                    }).collect(java.util.stream.Collectors.toList()));
            try (NetObject heading = document.item(NetObject.class, 0)) {
                assertEquals(1, heading.get(int.class, "Level"));
            }
        }
    }
}
