{ Converts a component stream between its forms with the Classes unit of Free
  Pascal, the second reader that the oracle tests compare ours with.
    dfmconvert txt2bin|txt2res|bin2txt|res2txt INPUT OUTPUT
  Exit code 1 with the message on stderr when the conversion fails. }
program dfmconvert;

{$mode objfpc}{$H+}

uses
  Classes, SysUtils;

var
  Input, Output: TFileStream;
  Mode: string;
begin
  Mode := ParamStr(1);
  if (ParamCount <> 3) or ((Mode <> 'txt2bin') and (Mode <> 'txt2res') and
    (Mode <> 'bin2txt') and (Mode <> 'res2txt')) then
  begin
    WriteLn(StdErr, 'usage: dfmconvert txt2bin|txt2res|bin2txt|res2txt INPUT OUTPUT');
    Halt(2);
  end;
  try
    Input := TFileStream.Create(ParamStr(2), fmOpenRead or fmShareDenyWrite);
    try
      Output := TFileStream.Create(ParamStr(3), fmCreate);
      try
        if Mode = 'txt2bin' then
          ObjectTextToBinary(Input, Output)
        else if Mode = 'txt2res' then
          ObjectTextToResource(Input, Output)
        else if Mode = 'bin2txt' then
          ObjectBinaryToText(Input, Output)
        else
          ObjectResourceToText(Input, Output);
      finally
        Output.Free;
      end;
    finally
      Input.Free;
    end;
  except
    on E: Exception do
    begin
      WriteLn(StdErr, E.ClassName, ': ', E.Message);
      Halt(1);
    end;
  end;
end.
