{ Exceptions: raise, try..except with on-handlers in order, the handled object, re-raise, finally. }
program lang_exceptions;
uses SysUtils;
type
  EAppError = class(Exception);
  EDetailError = class(EAppError)
  public
    Code: Integer;
    constructor Create(const msg: string; aCode: Integer);
  end;

constructor EDetailError.Create(const msg: string; aCode: Integer);
begin
  inherited Create(msg);
  Code := aCode;
end;

procedure Fail(kind: Integer);
begin
  case kind of
    1: raise Exception.Create('plain');
    2: raise EAppError.Create('app');
    3: raise EDetailError.Create('detail', 42);
    4: raise EConvertError.Create('convert');
  end;
end;

procedure Try1(kind: Integer);
begin
  try
    Fail(kind);
    WriteLn('no exception');
  except
    on E: EDetailError do WriteLn('detail ', E.Message, ' ', E.Code, ' ', E.ClassName);
    on E: EAppError do WriteLn('app ', E.Message, ' ', E.ClassName);
    on EConvertError do WriteLn('a conversion error');
    on E: Exception do WriteLn('other ', E.Message, ' ', E.ClassName);
  end;
end;

procedure Nested;
begin
  try
    try
      try
        raise EAppError.Create('inner');
      finally
        WriteLn('finally runs');
      end;
    except
      on E: Exception do begin
        WriteLn('caught ', E.Message);
        raise;
      end;
    end;
  except
    on E2: EAppError do WriteLn('re-raised ', E2.Message);
  end;
end;

function Safe(a, b: Integer): Integer;
begin
  try
    Result := a div b;
  except
    Result := -1;
  end;
end;

var
  i: Integer;
begin
  for i := 0 to 4 do Try1(i);
  Nested;
  WriteLn(Safe(10, 2), ' ', Safe(1, 0));
  try
    try
      raise EDetailError.Create('kept', 7);
    except
      on E: EConvertError do WriteLn('wrong handler');
    end;
  except
    on E: EDetailError do WriteLn('outer got ', E.Message, ' ', E.Code);
  end;
  try
    raise Exception.CreateFmt('value %d of %s', [3, 'x']);
  except
    on E: Exception do WriteLn(E.Message);
  end;
  try
    WriteLn('before');
  except
    WriteLn('never');
  end;
  WriteLn('end');
end.
