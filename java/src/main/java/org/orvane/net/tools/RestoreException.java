package org.orvane.net.tools;

/**
 * A restore that did not produce its folders: the .NET SDK is missing or
 * too old, NuGet refused a package, or the output folder cannot be written.
 * The message says what happened and what to do; NuGet's and MSBuild's own
 * error lines are part of it.
 */
public class RestoreException extends RuntimeException {
    private static final long serialVersionUID = 1L;

    /**
     * A failure with its explanation.
     *
     * @param message what failed and what to do about it
     */
    public RestoreException(String message) {
        super(message);
    }

    /**
     * A failure caused by another exception.
     *
     * @param message what failed and what to do about it
     * @param cause the exception that made it fail
     */
    public RestoreException(String message, Throwable cause) {
        super(message, cause);
    }
}
